// Where no font is installed (fontconfig given no font folder), a menu in
// the forms' style still draws, its text in the fallback Qt has, and nothing drawing it
// makes Qt complain.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QStringList>
#include <mutex>

#include <formsrt/forms/form.h>

using namespace formsrt;

namespace {

std::mutex heardMutex;
QStringList heard;

void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(heardMutex);
    heard << message;
}

TEST(NoFonts, AMenuDrawsWithoutComplaint) {
    // Qt still lists fontconfig's generic names, which stand for nothing.
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "fonts are installed: FONTCONFIG_FILE is not taken";
    // A form with a menu puts the forms' style in place.
    Form form("frmTest");
    form.addMenu("myFile", "File");
    QMenu menu;
    menu.addAction(QStringLiteral("Open..."));
    menu.addAction(QStringLiteral("Exit\tAlt+F4"));
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    const QImage drawn = menu.grab().toImage();
    qInstallMessageHandler(previous);
    // The text is drawn, in Qt's fallback: not the menu of blank items.
    QMenu blank;
    blank.addAction(QString());
    blank.addAction(QString());
    blank.resize(menu.size());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NE(drawn, blank.grab().toImage().convertToFormat(drawn.format()));
    std::lock_guard lock(heardMutex);
    EXPECT_TRUE(heard.filter(QStringLiteral("Point size")).isEmpty())
        << heard.join('\n').toStdString();
}

}  // namespace
