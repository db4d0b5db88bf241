// A form's menu bar: made without loading image-format plugins, and with the
// very icon the style would have given it. Every standard icon is handed out
// once and again, the same for each direction, as the style draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include <formsrt/forms/form.h>

using namespace formsrt;

namespace {

bool imageFormatPluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// First in this program: nothing before it may have read an image.
TEST(MenuBarStyle, AFormWithAMenuLoadsNoImageFormatPlugin) {
    ASSERT_FALSE(imageFormatPluginLoaded());
    Form form("frmTest");
    form.addMenu("myFile", "File");
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(imageFormatPluginLoaded());
}

// A form's style, the style the application had made anew beside it, and an
// option for each direction.
class StyleOfAForm : public ::testing::Test {
protected:
    void SetUp() override {
        form.addMenu("myFile", "File");
        given = dynamic_cast<const QProxyStyle*>(QApplication::style());
        ASSERT_NE(given, nullptr);
        plain.reset(QStyleFactory::create(given->baseStyle()->name()));
        ASSERT_NE(plain, nullptr);
        leftToRight.direction = Qt::LeftToRight;
        rightToLeft.direction = Qt::RightToLeft;
    }

    Form form{"frmTest"};
    const QProxyStyle* given = nullptr;
    std::unique_ptr<QStyle> plain;
    QStyleOption leftToRight;
    QStyleOption rightToLeft;
};

TEST_F(StyleOfAForm, TheMenuBarsIconIsTheStylesOwn) {
    // Asked with an option or without (the application's direction).
    const struct {
        Qt::LayoutDirection application;
        const QStyleOption* option;
    } cases[] = {{Qt::LeftToRight, nullptr},
                 {Qt::RightToLeft, nullptr},
                 {Qt::LeftToRight, &rightToLeft},
                 {Qt::RightToLeft, &leftToRight}};
    for (const auto& c : cases) {
        QApplication::setLayoutDirection(c.application);
        const QIcon expected =
            plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, c.option, nullptr);
        const QIcon icon =
            given->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, c.option, nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ASSERT_FALSE(expected.availableSizes().isEmpty());
        ASSERT_EQ(icon.availableSizes(), expected.availableSizes());
        for (const QSize& size : expected.availableSizes()) {
            EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage())
                << c.application << " " << (c.option ? c.option->direction : -1) << " "
                << size.width();
        }
    }
}

// A dialog made anew asks for its buttons' icons again; the same icon each
// time is the same key in the pixmap cache, where a new one would leave its
// scaled pixmaps behind with every dialog.
TEST_F(StyleOfAForm, EachStandardIconIsHandedOutOnceForEachDirection) {
    for (const QStyle::StandardPixmap pixmap :
         {QStyle::SP_DialogOpenButton, QStyle::SP_DialogCancelButton, QStyle::SP_ArrowBack,
          QStyle::SP_ArrowForward, QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
          QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView}) {
        for (const QStyleOption* option : {&leftToRight, &rightToLeft}) {
            const QIcon first = given->standardIcon(pixmap, option, nullptr);
            const QIcon again = given->standardIcon(pixmap, option, nullptr);
            EXPECT_EQ(again.cacheKey(), first.cacheKey()) << pixmap << " " << option->direction;
            const QIcon expected = plain->standardIcon(pixmap, option, nullptr);
            EXPECT_EQ(first.pixmap(16).toImage(), expected.pixmap(16).toImage())
                << pixmap << " " << option->direction;
        }
    }
}

}  // namespace
