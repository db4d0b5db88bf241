// The timer's accepted intervals, its 16 ms resolution and its ticks.
#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include <formsrt/core/error.h>
#include <formsrt/forms/timer.h>

using namespace formsrt;

namespace {

// Checks which intervals a timer takes, the period it then runs at and the ticks that follow. A
// case with a period must be accepted and report it as the effective interval; a case without one
// must throw error 380 and leave the timer as it was. No case enables the timer first, so a new
// timer counts as enabled and a non-zero interval alone starts it. Ticks arrive through the event
// loop, so the ticking tests wait with qWaitFor and qWait.
struct IntervalCase {
    std::int32_t interval;
    std::optional<int> period;  // none: refused with 380
};

class TimerInterval : public testing::TestWithParam<IntervalCase> {};

TEST_P(TimerInterval, AcceptsTheRangeAndTicksAtTheResolution) {
    Timer timer("tmrScroll");
    // Gives the refused cases a known earlier value to find unchanged.
    timer.setInterval(50);
    const auto& c = GetParam();
    if (!c.period) {
        try {
            timer.setInterval(c.interval);
            ADD_FAILURE() << "interval " << c.interval << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
        EXPECT_EQ(timer.interval(), 50);  // a refused value changes nothing
        return;
    }
    timer.setInterval(c.interval);
    EXPECT_EQ(timer.interval(), c.interval);
    // 16 is a floor and not a step: 1 and 15 both give 16, but 17 stays 17. Interval 0 also
    // reports 16, though the timer does not run.
    EXPECT_EQ(timer.effectiveInterval(), *c.period);
    EXPECT_EQ(timer.isRunning(), c.interval != 0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, TimerInterval,
                         testing::Values(IntervalCase{0, 16}, IntervalCase{1, 16},
                                         IntervalCase{15, 16}, IntervalCase{16, 16},
                                         IntervalCase{17, 17}, IntervalCase{65535, 65535},
                                         IntervalCase{65536, std::nullopt},
                                         IntervalCase{-1, std::nullopt}));

TEST(Timer, TicksWhileEnabledAndStopsWhenDisabled) {
    Timer timer("tmrScroll");
    int ticks = 0;
    QObject::connect(&timer, &Timer::tick, [&] { ++ticks; });
    timer.setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
    timer.setEnabled(false);
    const int stopped = ticks;
    // At a 16 ms period about six ticks would fit into this wait, so a timer still running would
    // be noticed.
    QTest::qWait(100);
    EXPECT_EQ(ticks, stopped);
    EXPECT_FALSE(timer.isRunning());
}

TEST(Timer, IntervalZeroNeverTicks) {
    Timer timer("tmrScroll");
    int ticks = 0;
    QObject::connect(&timer, &Timer::tick, [&] { ++ticks; });
    timer.setInterval(0);
    timer.setEnabled(true);
    QTest::qWait(100);
    EXPECT_EQ(ticks, 0);
    // The timer is still enabled, so a non-zero interval sets it going without another setEnabled.
    timer.setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 10000));
}

// A host reaches the timer's settings by name, and they are the accessors.
TEST(Timer, PropertiesByNameAreTheAccessors) {
    Timer timer(QStringLiteral("tmrScroll"));
    EXPECT_EQ(timer.property("name").toString(), QStringLiteral("tmrScroll"));
    EXPECT_TRUE(timer.setProperty("interval", 40));
    EXPECT_TRUE(timer.setProperty("enabled", true));
    EXPECT_EQ(timer.interval(), 40);
    EXPECT_TRUE(timer.enabled());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.property("enabled").toBool());
}

}  // namespace
