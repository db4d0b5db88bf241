// Paced timers ride the ticks of a timer at the resolution while one runs,
// come just before them, in the order of their due times, and time
// themselves otherwise.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

#include <formsrt/forms/pacedtimer.h>
#include <formsrt/forms/timer.h>

#include "timerwakes.h"

using namespace formsrt;

namespace {

// The wakes a timer's ticks or a paced timer's timeouts came in.
struct Heard {
    std::vector<Wake> wakes;
    std::vector<qint64> nanoseconds;  // from start
};

void listen(TimerWakes& wakes, Timer& timer, std::vector<Wake>& ticks) {
    QObject::connect(&timer, &Timer::tick, &timer, [&] { ticks.push_back(wakes.now()); });
}

void listen(TimerWakes& wakes, PacedTimer& timer, Heard& heard, const QElapsedTimer& clock) {
    QObject::connect(&timer, &PacedTimer::timeout, &timer, [&] {
        heard.wakes.push_back(wakes.now());
        heard.nanoseconds.push_back(clock.nsecsElapsed());
    });
}

bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

bool among(const std::vector<Wake>& ticks, const Wake& wake) {
    return std::find(ticks.begin(), ticks.end(), wake) != ticks.end();
}

struct RideCase {
    const char* name;
    std::int32_t tickInterval;  // of the Timer; 0: none runs
    int pacedInterval;
    bool rides;
};

class PacedTimerRides : public testing::TestWithParam<RideCase> {};

// Riding, each timeout comes in the wake-up of a tick and before that
// tick; timing itself, in a wake-up of its own.
TEST_P(PacedTimerRides, OnTheTicksOfATimerAtTheResolutionOnly) {
    const RideCase& c = GetParam();
    TimerWakes wakes;
    QElapsedTimer clock;
    Timer frames(QStringLiteral("tmrFrames"));
    std::vector<Wake> ticks;
    listen(wakes, frames, ticks);
    frames.setInterval(c.tickInterval);
    PacedTimer paced;
    Heard heard;
    listen(wakes, paced, heard, clock);
    // A tick of the same wake must not have come yet.
    QObject::connect(&paced, &PacedTimer::timeout, &paced,
                     [&] { EXPECT_FALSE(!ticks.empty() && ticks.back() == wakes.now()); });
    clock.start();
    paced.start(c.pacedInterval);
    ASSERT_TRUE(waitFor([&] { return heard.wakes.size() >= 4; }));
    for (std::size_t i = 0; i < heard.wakes.size(); ++i) {
        EXPECT_EQ(among(ticks, heard.wakes[i]), c.rides) << "timeout " << i;
        // Never before its due time: the k-th one interval after the one before.
        EXPECT_GE(heard.nanoseconds[i], qint64(i + 1) * c.pacedInterval * 1000000)
            << "timeout " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PacedTimerRides,
                         testing::Values(RideCase{"TickOf1ms", 1, 50, true},
                                         RideCase{"TickOf16ms", 16, 50, true},
                                         RideCase{"TickOf17ms", 17, 50, false},
                                         RideCase{"NoTicks", 0, 50, false},
                                         RideCase{"IntervalOfOneTick", 1, 16, true},
                                         RideCase{"IntervalBelowATick", 1, 10, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// It rides while the ticks run, goes back to its own timer when they stop
// and rides again when they start again, keeping its timeouts coming.
TEST(PacedTimer, FollowsTheTicksAsTheyStartAndStop) {
    TimerWakes wakes;
    QElapsedTimer clock;
    clock.start();
    Timer frames(QStringLiteral("tmrFrames"));
    std::vector<Wake> ticks;
    listen(wakes, frames, ticks);
    PacedTimer paced;
    Heard heard;
    listen(wakes, paced, heard, clock);
    paced.start(40);
    for (const bool ticking : {true, false, true, false}) {
        frames.setInterval(ticking ? 1 : 0);
        const std::size_t from = heard.wakes.size();
        ASSERT_TRUE(waitFor([&] { return heard.wakes.size() >= from + 3; }));
        // The first one may have been timed before the change.
        for (std::size_t i = from + 1; i < heard.wakes.size(); ++i)
            EXPECT_EQ(among(ticks, heard.wakes[i]), ticking) << "ticking " << ticking << ", " << i;
    }
}

// Fallen behind (the thread busy), the timeouts due come on the next tick in
// the order of their due times, not of their starts, each once.
TEST(PacedTimer, OverdueTimeoutsComeInTheOrderOfTheirDueTimes) {
    Timer frames(QStringLiteral("tmrFrames"));
    frames.setInterval(1);
    PacedTimer later;
    PacedTimer sooner;
    std::vector<const PacedTimer*> order;
    for (PacedTimer* t : {&later, &sooner})
        QObject::connect(t, &PacedTimer::timeout, t, [&order, t] { order.push_back(t); });
    int ticks = 0;
    QObject::connect(&frames, &Timer::tick, &frames, [&] {
        if (++ticks != 2)
            return;
        later.start(40);
        sooner.start(30);
        QThread::msleep(100);
    });
    ASSERT_TRUE(waitFor([&] { return order.size() >= 2; }));
    ASSERT_EQ(order.size(), 2u) << "a timeout came twice, or a burst caught up";
    EXPECT_EQ(order[0], &sooner);
    EXPECT_EQ(order[1], &later);
}

// Handlers may stop or delete the other paced timers due on the same tick,
// and the timer that drives the ticks: nothing deleted fires, no tick comes
// of a stopped or deleted timer.
TEST(PacedTimer, HandlersMayDeleteTheOthersAndTheTicksTheyRideOn) {
    auto frames = std::make_unique<Timer>(QStringLiteral("tmrFrames"));
    frames->setInterval(1);
    int ticks = 0;
    QObject::connect(frames.get(), &Timer::tick, frames.get(), [&] { ++ticks; });
    auto first = std::make_unique<PacedTimer>();
    auto second = std::make_unique<PacedTimer>();
    PacedTimer third;
    int seconds = 0;
    int thirds = 0;
    QObject::connect(second.get(), &PacedTimer::timeout, second.get(), [&] { ++seconds; });
    QObject::connect(&third, &PacedTimer::timeout, &third, [&] { ++thirds; });
    QObject::connect(first.get(), &PacedTimer::timeout, first.get(), [&] {
        second.reset();
        first.release()->deleteLater();
        const int ticksBefore = ticks;
        frames.reset();
        EXPECT_EQ(ticks, ticksBefore);
    });
    // All due on the same tick: the ticks stall past their due times.
    first->start(20);
    second->start(20);
    third.start(20);
    QThread::msleep(50);
    ASSERT_TRUE(waitFor([&] { return !frames; }));
    EXPECT_EQ(seconds, 0);
    // Without the ticks the third goes on by itself.
    EXPECT_TRUE(waitFor([&] { return thirds >= 2; }));
}

// A handler that restarts its timer keeps the phase it gave it; one that
// changes the interval has it from the next due time on.
TEST(PacedTimer, AHandlerSetsTheNextDueTime) {
    Timer frames(QStringLiteral("tmrFrames"));
    frames.setInterval(1);
    QElapsedTimer clock;
    PacedTimer paced;
    std::vector<qint64> at;
    QObject::connect(&paced, &PacedTimer::timeout, &paced, [&] {
        at.push_back(clock.nsecsElapsed());
        if (at.size() == 1)
            paced.setInterval(120);
        if (at.size() == 2)
            paced.stop();
    });
    clock.start();
    paced.start(30);
    ASSERT_TRUE(waitFor([&] { return at.size() == 2; }));
    QTest::qWait(200);
    EXPECT_EQ(at.size(), 2u) << "a stop in the handler did not hold";
    EXPECT_FALSE(paced.isActive());
    EXPECT_GE(at[1], qint64(150) * 1000000);
}

}  // namespace
