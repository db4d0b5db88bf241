// A self-sizing label takes the size of its caption in its font.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>

#include <formsrt/core/units.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>

using namespace formsrt;

namespace {

TEST(Label, AutoSizeFitsTheCaptionAndFollowsTheFont) {
    Form form("frmAboutTambrel");
    Label label(&form, "Label1");
    label.move(1560, 480, 1350, 240);
    // The font is set before the label sizes itself, so the first automatic size already has to
    // come from it.
    label.font()->setDescription({"MS Sans Serif", 9.75, 700});
    label.setCaption("Tambrel");
    EXPECT_EQ(label.width(), 1350);  // not sizing itself yet
    label.setAutoSize(true);
    // The expected size is measured with the font the widget really has, so the test holds
    // whichever face the platform supplies.
    const QFontMetricsF metrics(label.widget()->font());
    EXPECT_EQ(label.width(),
              units::pixelsToTwipsX(std::ceil(metrics.horizontalAdvance("Tambrel"))));
    EXPECT_EQ(label.height(), units::pixelsToTwipsY(std::ceil(metrics.height())));
    EXPECT_EQ(label.left(), 1560);
    EXPECT_EQ(label.top(), 480);
    const double small = label.width();
    label.font()->setSize(18);
    EXPECT_GT(label.width(), small);
    label.setCaption("Tambrel, by its authors");
    // The caption grows from 7 to 23 characters, and the font is now 18 points against the 9.75
    // that gave the small width, so doubling is a modest bound.
    EXPECT_GT(label.width(), small * 2);
    EXPECT_EQ(label.widget()->width(), units::twipsToPixelsX(label.width()));
}

TEST(Label, AutoSizeCountsTheBorder) {
    Form form("frmTest");
    Label plain(&form, "Label1");
    Label framed(&form, "Label2");
    for (Label* l : {&plain, &framed}) {
        l->setCaption("Duration: 00:00");
        l->setAutoSize(true);
    }
    framed.setBorderStyle(1);
    // Caption and font are the same, so the border alone makes the difference: one pixel at each
    // side, or 30 twips where a pixel is 15.
    EXPECT_EQ(framed.width() - plain.width(), 2 * units::twipsPerPixelX());
    EXPECT_EQ(framed.height() - plain.height(), 2 * units::twipsPerPixelY());
}

}  // namespace
