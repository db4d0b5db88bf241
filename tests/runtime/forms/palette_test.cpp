// System colours come from the desktop's palette when it gives one, here a
// dark one set on the application; plain colours stay as given, and without
// a palette of its own the fixed table stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCommonStyle>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <formsrt/core/color.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>

using namespace formsrt;

namespace {

// Every role its own colour, so a wrong role shows.
QPalette darkPalette() {
    QPalette p;
    const std::pair<QPalette::ColorRole, QRgb> roles[] = {
        {QPalette::Window, 0x202020},      {QPalette::WindowText, 0xE0E0E0},
        {QPalette::Base, 0x101010},        {QPalette::Text, 0xF0F0F0},
        {QPalette::Button, 0x303030},      {QPalette::ButtonText, 0xFAFAFA},
        {QPalette::Highlight, 0x2060C0},   {QPalette::HighlightedText, 0xFFFFFE},
        {QPalette::Light, 0x505050},       {QPalette::Midlight, 0x404040},
        {QPalette::Mid, 0x282828},         {QPalette::Dark, 0x181818},
        {QPalette::Shadow, 0x000001},      {QPalette::ToolTipBase, 0x303000},
        {QPalette::ToolTipText, 0xFFFF00}, {QPalette::Link, 0x80A0FF},
    };
    for (const auto& [role, rgb] : roles)
        p.setColor(role, QColor::fromRgb(rgb));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgb(0x707070));
    return p;
}

class DesktopPalette : public testing::Test {
protected:
    DesktopPalette() { QApplication::setPalette(darkPalette()); }
    ~DesktopPalette() override {
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
};

struct SystemCase {
    OleColor value;
    QRgb rgb;  // from the dark palette
};

class SystemColourFromPalette : public DesktopPalette,
                                public testing::WithParamInterface<SystemCase> {};

TEST_P(SystemColourFromPalette, TakesThePalettesColour) {
    EXPECT_EQ(color::toQColor(GetParam().value).rgb(), QColor::fromRgb(GetParam().rgb).rgb())
        << std::hex << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Entries, SystemColourFromPalette,
                         testing::Values(SystemCase{0x8000000F, 0x303030},  // button face
                                         SystemCase{0x80000012, 0xFAFAFA},  // button text
                                         SystemCase{0x80000008, 0xF0F0F0},  // window text
                                         SystemCase{0x80000005, 0x101010},  // window background
                                         SystemCase{0x8000000D, 0x2060C0},  // highlight
                                         SystemCase{0x8000000E, 0xFFFFFE},  // highlight text
                                         SystemCase{0x80000010, 0x181818},  // button shadow
                                         SystemCase{0x80000011, 0x707070},  // grey text
                                         SystemCase{0x80000014, 0x505050},  // button highlight
                                         SystemCase{0x80000015, 0x000001},  // 3D dark shadow
                                         SystemCase{0x80000018, 0x303000},  // tool tip
                                         SystemCase{0x80000004, 0x202020},  // menu
                                         // No like role: the table's colour.
                                         SystemCase{0x80000001, 0x000000},    // desktop
                                         SystemCase{0x8000000B, 0xF4F7FC}));  // inactive border

TEST_F(DesktopPalette, PlainColoursAndControlsKeepTheirMeaning) {
    for (const QRgb plain : {0x0000FFFFu, 0x00000000u, 0x00C0C0FFu}) {
        const QColor shown = color::toQColor(plain);
        EXPECT_EQ(shown.rgb(), qRgb(int(plain & 0xFF), int(plain >> 8 & 0xFF), int(plain >> 16)))
            << std::hex << plain;
    }
    // A label left at its defaults shows the palette's button colours.
    Form form("frmTest");
    Label label(&form, "Label1");
    EXPECT_EQ(label.widget()->palette().color(QPalette::Window), QColor::fromRgb(0x303030));
    EXPECT_EQ(label.widget()->palette().color(QPalette::WindowText), QColor::fromRgb(0xFAFAFA));
    label.setBackColor(0x0000FFFF);
    EXPECT_EQ(label.widget()->palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST(SystemColourFallback, WithoutAPaletteOfItsOwnTheTableStands) {
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(color::toQColor(color::kButtonFace).rgb(), qRgb(240, 240, 240));
    EXPECT_EQ(color::toQColor(color::kButtonText).rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(color::toQColor(color::kWindowBackground).rgb(), qRgb(255, 255, 255));
}

// A desktop's own style, a dark one here, whose standard palette is the
// desktop's: the application's palette is that one, and it is the desktop's.
class DarkStyle : public QCommonStyle {
public:
    QPalette standardPalette() const override { return darkPalette(); }
};

TEST(SystemColourFallback, ADesktopStylesOwnPaletteIsTheDesktops) {
    QApplication::setStyle(new DarkStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(color::toQColor(color::kButtonFace).rgb(), QColor::fromRgb(0x303030).rgb());
    EXPECT_EQ(color::toQColor(color::kWindowText).rgb(), QColor::fromRgb(0xF0F0F0).rgb());
    // Back on Qt's own style: the table again.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(color::toQColor(color::kButtonFace).rgb(), qRgb(240, 240, 240));
}

// Each change of the application's palette is seen at the next reading,
// however often the colour was read before it.
TEST(SystemColourFallback, FollowsEveryChangeOfTheApplicationsPalette) {
    const QPalette standard = QApplication::style()->standardPalette();
    const struct {
        QPalette palette;
        QRgb buttonFace;
    } steps[] = {{standard, qRgb(240, 240, 240)},
                 {darkPalette(), 0x303030},
                 {standard, qRgb(240, 240, 240)},
                 {darkPalette(), 0x303030}};
    for (const auto& step : steps) {
        QApplication::setPalette(step.palette);
        for (int reading = 0; reading < 2; ++reading)
            EXPECT_EQ(color::toQColor(color::kButtonFace).rgb(),
                      QColor::fromRgb(step.buttonFace).rgb());
    }
    QApplication::setPalette(standard);
}

}  // namespace
