// Colours (plain values and the system table) and font substitution.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include <formsrt/core/color.h>
#include <formsrt/core/error.h>
#include <formsrt/forms/fontmap.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>

using namespace formsrt;

namespace {

// The value holds red in its lowest byte, then green, then blue, the reverse of QRgb: 0x00C0C0FF
// is red 255, green 192, blue 192.
struct ColorCase {
    OleColor value;
    QRgb rgb;
};

class ColorValue : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorValue, ShowsItsColour) {
    EXPECT_EQ(color::toQColor(GetParam().value).rgb(), GetParam().rgb);
}

// With 0x80 in the top byte, the low byte is an index into the system table: 0x8000000F is entry
// 15.
INSTANTIATE_TEST_SUITE_P(Values, ColorValue,
                         testing::Values(ColorCase{0x000000FF, qRgb(255, 0, 0)},
                                         ColorCase{0x0000FFFF, qRgb(255, 255, 0)},
                                         ColorCase{0x00C0C0FF, qRgb(255, 192, 192)},
                                         ColorCase{0x00808000, qRgb(0, 128, 128)},
                                         ColorCase{0x8000000F, qRgb(240, 240, 240)},
                                         ColorCase{0x80000008, qRgb(0, 0, 0)},
                                         ColorCase{0x80000005, qRgb(255, 255, 255)}));

TEST(Color, ValuesOutsideThePlainAndSystemRangesAreInvalid) {
    Form form("frmTest");
    Label label(&form, "Label1");
    // A valid colour goes in first, so the check after the loop can show that a refused one leaves
    // the old value in place.
    label.setBackColor(0x00000000);
    // In turn: an index too large for one byte, index 31 just past the table, a top byte that is
    // neither 0 nor 0x80, all bits set, and a system value with bits set above its index.
    for (OleColor bad : {0x80000100u, 0x8000001Fu, 0x01000000u, 0xFFFFFFFFu, 0x80FF0000u}) {
        EXPECT_FALSE(color::isValid(bad));
        try {
            label.setBackColor(bad);
            ADD_FAILURE() << std::hex << bad << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    EXPECT_EQ(label.backColor(), 0x00000000u);
    EXPECT_THROW(form.setBackColor(0x8000001F), RuntimeError);
}

// The table is asked by bare index here, without the top byte; 31 and -1 are the first values
// outside it at either end.
TEST(Color, TheSystemTableAnswersEveryUse) {
    EXPECT_EQ(color::systemColor(0x0F), color::toQColor(color::kButtonFace));
    EXPECT_THROW(color::systemColor(31), RuntimeError);
    EXPECT_THROW(color::systemColor(-1), RuntimeError);
}

struct FontCase {
    const char* name;
    const char* shown;
};

class FontSubstitution : public testing::TestWithParam<FontCase> {};

// Names match without regard to case, and a name that is neither installed nor in the substitution
// list comes back as it was given.
TEST_P(FontSubstitution, ReplacesOnlyFacesThatAreNotInstalled) {
    EXPECT_EQ(substituteFontFamily(GetParam().name), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontSubstitution,
                         testing::Values(FontCase{"Digiface", "DSEG14 Classic"},
                                         FontCase{"digiface", "DSEG14 Classic"},
                                         FontCase{"MS Sans Serif", "DejaVu Sans"},
                                         FontCase{"DejaVu Sans Mono", "DejaVu Sans Mono"},
                                         FontCase{"No Such Face", "No Such Face"}));

TEST(FontSubstitution, AControlInDigifaceShowsTheDigitalFace) {
    ASSERT_TRUE(QFontDatabase::hasFamily("DSEG14 Classic")) << "fonts-dseg is not installed";
    Form form("frmTambrelMM");
    // Set before the label is made, because the label takes over the form's font when it is
    // created.
    form.font()->setDescription({"Digiface", 8.25, 700});
    Label label(&form, "Label3");  // takes the form's font
    // The font object keeps the name it was asked for; the substitute appears only in the widget's
    // font.
    EXPECT_EQ(label.font()->name(), "Digiface");
    const QFont shown = label.widget()->font();
    EXPECT_EQ(QFontInfo(shown).family(), "DSEG14 Classic");
    // The substitute is drawn at 0.78 of the asked size: 8.25 pt becomes 6.435 pt.
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 8.25 * 0.78);
    EXPECT_TRUE(shown.bold());
}

// A run of blanks takes the extra width once (Qt follows CSS there), so a gap
// between words is a digit wide and a longer run at least that.
TEST(FontSubstitution, TheDigitalFaceDrawsAGapBetweenWordsAsWideAsADigit) {
    ASSERT_TRUE(QFontDatabase::hasFamily("DSEG14 Classic")) << "fonts-dseg is not installed";
    Form form("frmTambrelMM");
    for (const FontDescription& d :
         {FontDescription{"Digiface", 8.25, 700}, FontDescription{"Digiface", 9.75, 700},
          FontDescription{"Digiface", 15.75, 400, true}}) {
        form.font()->setDescription(d);
        // Putting a 0 where the blank was makes the two texts differ only in the gap, so
        // near-equal widths mean the gap is a digit wide.
        EXPECT_NEAR(form.textWidth("Elapsed Time"), form.textWidth("Elapsed0Time"), 1) << d.size;
        EXPECT_GE(form.textWidth("   Elapsed"), form.textWidth("0Elapsed")) << d.size;
    }
}

TEST(FontSubstitution, TheDigitalFaceFitsTheLabelsLaidOutForDigiface) {
    // The player's clock labels, in "Digiface" 9.75 pt bold with a border.
    const struct {
        const char* caption;
        double width;
    } labels[] = {{"   Elapsed Time: 00:00", 2490},
                  {"Elapsed Time  59:59", 2490},
                  {" Duration:  03:27", 1905},
                  {"Use Button on Right to make selection", 4680}};
    Form form("frmTambrelMM");
    form.font()->setDescription({"Digiface", 9.75, 700});
    for (const auto& l : labels) {
        // One pixel of 15 twips on each side, so a label 2490 twips wide leaves 2460 for its text.
        const double border = 2 * 15;
        EXPECT_LT(form.textWidth(l.caption), l.width - border) << l.caption;
    }
}

}  // namespace
