/*
 * Pins the conversions between twips, pixels and himetric at 96 dpi, where an inch is 1440 twips.
 */
#include <formsrt/core/units.h>

#include <gtest/gtest.h>

namespace u = formsrt::units;

TEST(UnitsTest, FifteenTwipsPerPixelAtNinetySixDpi) {
    EXPECT_EQ(u::twipsPerPixelX(), 15);
    EXPECT_EQ(u::twipsPerPixelY(), 15);
    EXPECT_EQ(u::twipsToPixelsX(6840), 456);
    EXPECT_EQ(u::twipsToPixelsY(-360), -24);
    EXPECT_EQ(u::pixelsToTwipsX(-12), -180);
    EXPECT_EQ(u::pixelsToTwipsY(-19), -285);
}

TEST(UnitsTest, Himetric) {
    EXPECT_EQ(u::twipsToHimetric(4680), 8255);
    // An inch is 2540 himetric: 735 * 2540 / 1440 is 1296.46, rounded to 1296.
    EXPECT_EQ(u::twipsToHimetric(735), 1296);
    EXPECT_EQ(u::himetricToTwips(8255), 4680);
    EXPECT_EQ(u::himetricToTwips(1296), 735);
}
