// Both windows on the desktop's palette: the window body and every control
// left on the system's colours take the palette's colours, at start and when
// the palette changes while the window shows; the plain colours of the
// title, the times and the credits stay exactly as they are.
#include <gtest/gtest.h>

#include <QPalette>
#include <QStyle>

#include <formsrt/forms/label.h>
#include "playerwindow.h"

using namespace tambrel::test;

namespace {

constexpr QRgb kTableButtonFace = qRgb(240, 240, 240);

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Button, QColor(0x30, 0x30, 0x31));
    p.setColor(QPalette::ButtonText, QColor(0xFA, 0xFA, 0xFA));
    return p;
}

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

// The pixel at a place of a widget as it shows now, in twips from its
// top-left corner.
QRgb pixelAt(QWidget* widget, double x, double y) {
    return widget->grab().toImage().pixel(formsrt::units::twipsToPixelsX(x),
                                          formsrt::units::twipsToPixelsY(y));
}

// A label's top right corner, where its caption leaves its field bare.
QRgb labelField(formsrt::Label* label) {
    const QImage look = label->widget()->grab().toImage();
    return look.pixel(look.width() - 1, 0);
}

// Where a window shows its own body, in twips of its client area.
struct Place {
    const char* what;
    double x, y;
};

struct Case {
    const char* name;
    QPalette (*atStart)();
    QPalette (*whileShown)();  // nullptr: no change
    QRgb body;                 // the button face shown
};

class PlayerPalette : public testing::TestWithParam<Case> {
protected:
    ~PlayerPalette() override { QApplication::setPalette(lightPalette()); }
};

TEST_P(PlayerPalette, WindowBodiesFollowThePaletteAndPlainColoursStay) {
    const Case& c = GetParam();
    QApplication::setPalette(c.atStart());
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p.about.window()->isVisible(); }));
    if (c.whileShown) {
        // The desktop's change reaches the windows as events.
        QApplication::setPalette(c.whileShown());
        const QColor button = c.whileShown().color(QPalette::Button);
        ASSERT_TRUE(waitUntil([&] {
            return p.form.surface()->palette().color(QPalette::Button) == button &&
                   p.about.surface()->palette().color(QPalette::Button) == button;
        }));
    }

    QWidget* main = p.form.surface();
    // Right of the times, off every control; the percent labels' field.
    EXPECT_EQ(pixelAt(main, 6300, 1500), c.body);
    for (formsrt::Label* label : {p.form.ui.Label3, p.form.ui.Label2, p.form.ui.Label4})
        EXPECT_EQ(labelField(label), c.body) << label->name().toStdString();
    // The title keeps its black field; the elapsed time its black.
    EXPECT_EQ(pixelAt(p.form.ui.lblTitle->widget(), 60, 60), qRgb(0, 0, 0));
    EXPECT_EQ(pixelAt(p.form.ui.lblTimeRun->widget(), 60, 60), qRgb(0, 0, 0));
    EXPECT_EQ(p.form.ui.Label3->widget()->palette().color(QPalette::WindowText).rgb(),
              qRgb(255, 0, 0));

    QWidget* about = p.about.surface();
    // Below the credits, and the strip across the top.
    for (const Place& at : {Place{"body", 4200, 2100}, Place{"top strip", 4000, 0}}) {
        SCOPED_TRACE(at.what);
        EXPECT_EQ(pixelAt(about, at.x, at.y), c.body);
    }
    for (formsrt::Label* label : {p.about.ui.Label4, p.about.ui.Label5, p.about.ui.Label6})
        EXPECT_EQ(labelField(label), c.body) << label->name().toStdString();
    EXPECT_EQ(p.about.ui.Label1->widget()->palette().color(QPalette::WindowText).rgb(),
              qRgb(128, 0, 128));
    p.about.unload();
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, PlayerPalette,
    testing::Values(Case{"light", lightPalette, nullptr, kTableButtonFace},
                    Case{"dark", darkPalette, nullptr, qRgb(0x30, 0x30, 0x31)},
                    Case{"darkWhileShown", lightPalette, darkPalette, qRgb(0x30, 0x30, 0x31)},
                    Case{"lightWhileShown", darkPalette, lightPalette, kTableButtonFace}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
