// The share of the song played, as the position bar takes it.
#include <gtest/gtest.h>

#include <limits>

#include "progress.h"

namespace {

TEST(PercentPlayed, RoundsHalfToEvenAndStaysWithinTheBar) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t position, length;
        std::int16_t percent;
    } cases[] = {
        {1234, 5000, 25},
        {125, 1000, 12},
        {375, 1000, 38},
        {5000, 5000, 100},
        {0, 5000, 0},
        {0, 0, 0},
        {1234, 0, 0},
        {6000, 5000, 100},
        {kMax, 1000, 100},
        {-10, 1000, 0},
        {135, 1000, 14},
        {145, 1000, 14},
        {21474837, 42949674, 50},  // past where position * 100 leaves 32 bits
        {kMax, kMax, 100},
        {kMax / 2, kMax, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tambrel::PercentPlayed(c.position, c.length), c.percent)
            << c.position << " of " << c.length;
    }
}

}  // namespace
