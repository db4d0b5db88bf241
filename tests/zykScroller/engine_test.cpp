// The scroll engine: one step per tick in each direction, the wrap at the
// end of a pass, rounding of fractional steps, and the three events.
#include "scrollerhost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace scrollertest {
namespace {

// A new instance keeps the first rectangle of its text box (1800, 600,
// 1935 x 1215) on a surface of 5475 x 2400 until it is laid out.
constexpr double kSurfaceWidth = 5475;
constexpr double kSurfaceHeight = 2400;
constexpr double kBoxWidth = 1935;
constexpr double kBoxHeight = 1215;

// Gives the engine cases their common starting point; each one then sets the coordinate it needs
// and drives the engine through tick.
class Engine : public ScrollerHost {
protected:
    // The amount comes as a Variant so that cases can pass integers, text, Booleans, Empty or Null
    // through the same property write. The order matters: the direction is written before the box
    // is moved, because that write sizes and places the box anew, and the events are cleared last
    // so that each case counts only its own.
    OleControlSite& running(std::int32_t direction, const Variant& amount) {
        OleControlSite& site = place();
        site.setProperty(id::kScrollType, direction);
        // Writing the direction lays the text out; the engine cases start
        // from the first rectangle again.
        credits(site).move(1800, 600, kBoxWidth, kBoxHeight);
        site.setProperty(id::kAmount, amount);
        events.clear();
        return site;
    }
};

// The end of a pass is tested at the start of a tick, before any step. Tick 241 brings the box to
// the edge silently, and only tick 242 finds it there, raises the event and sends it back instead
// of moving it.
TEST_F(Engine, UpwardPassEndsWhenTheBottomEdgeReachesTheTop) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int32_t{15});
    TextBox& box = credits(site);
    box.setTop(kSurfaceHeight);
    // From 2400 in steps of 15, tick 241 gives 2400 - 3615 = -1215, exactly one box height above
    // the surface. ASSERT ends the case at the first wrong tick rather than reporting all those
    // after it.
    for (int i = 1; i <= 241; ++i) {
        tick(site);
        ASSERT_EQ(box.top(), kSurfaceHeight - 15 * i) << "tick " << i;
    }
    EXPECT_EQ(box.top(), -1215);
    EXPECT_TRUE(events.empty());
    tick(site);  // 242: top + height = 0
    EXPECT_EQ(box.top(), kSurfaceHeight);
    EXPECT_EQ(events, std::vector<DispId>{id::kOnCompleteScroll});
    EXPECT_EQ(box.left(), 1800);  // the other coordinate is not touched
}

// One tick from a given coordinate. Upward and leftward travel subtract the amount, downward and
// rightward travel add it, and the sum is then rounded to a whole twip.
struct Step {
    const char* name;
    std::int32_t direction;
    Variant amount;
    double start;
    double expected;
};

class Steps : public Engine, public testing::WithParamInterface<Step> {};

TEST_P(Steps, MoveAlongTheAxisOfTravel) {
    const Step& s = GetParam();
    OleControlSite& site = running(s.direction, s.amount);
    TextBox& box = credits(site);
    // Directions 1 and 2 travel along top, 3 and 4 along left; start and expected are read on that
    // axis.
    const bool vertical = s.direction <= 2;
    vertical ? box.setTop(s.start) : box.setLeft(s.start);
    tick(site);
    EXPECT_EQ(vertical ? box.top() : box.left(), s.expected);
    // The coordinate across the travel must still be the one that running() gave the box.
    EXPECT_EQ(vertical ? box.left() : box.top(), vertical ? 1800 : 600);
    EXPECT_TRUE(events.empty());
}

// Worked rows: a Single of 1.25 takes 10 to 8.75, rounded to 9. True counts as -1, so moving up
// subtracts -1 and 50 becomes 51. A start of 1000.25 less 25 is 975.25, which rounds to 975.
INSTANTIATE_TEST_SUITE_P(Table, Steps,
                         testing::Values(
                             // Halves go to the even neighbour: 97.5 -> 98, 100.5 -> 100.
                             Step{"HalfRoundsUpToEven", 1, Variant(2.5), 100, 98},
                             Step{"HalfRoundsDownToEven", 1, Variant(2.5), 103, 100},
                             Step{"TextAmount", 1, Variant("30"), 2400, 2370},
                             Step{"OneFromZero", 1, std::int16_t{1}, 0, -1},
                             Step{"TrueIsMinusOne", 1, Variant::fromBool(true), 50, 51},
                             Step{"EmptyIsZero", 1, Variant(), 50, 50},
                             Step{"SingleAmount", 3, Variant(1.25f), 10, 9},
                             Step{"Down", 2, std::int32_t{25}, -1215, -1190},
                             Step{"Left", 3, std::int16_t{25}, 5475, 5450},
                             Step{"Right", 4, std::int16_t{25}, -1935, -1910},
                             Step{"FractionalPlaceKept", 3, std::int16_t{25}, 1000.25, 975}),
                         [](const auto& p) { return std::string(p.param.name); });

struct Wrap {
    const char* name;
    std::int32_t direction;
    double at;      // the coordinate that completes the pass
    double before;  // one twip short of it: the pass goes on
    // The edge opposite the one just left, where the box is again wholly outside the surface.
    double startsAgainAt;
};

class Wraps : public Engine, public testing::WithParamInterface<Wrap> {};

// Checks both sides of the limit: one twip short of it the box still takes a normal step, exactly
// on it the pass is complete.
TEST_P(Wraps, TheTestIncludesEquality) {
    const Wrap& w = GetParam();
    OleControlSite& site = running(w.direction, std::int16_t{25});
    TextBox& box = credits(site);
    const bool vertical = w.direction <= 2;
    // These two choose the coordinate along the travel, so that one body serves all four
    // directions.
    const auto set = [&](double v) { vertical ? box.setTop(v) : box.setLeft(v); };
    const auto get = [&] { return vertical ? box.top() : box.left(); };
    set(w.before);
    // This step may carry the box beyond the limit without an event, since the test comes before
    // the move: upward, -1214 becomes -1239.
    tick(site);
    EXPECT_TRUE(events.empty());
    EXPECT_NE(get(), w.startsAgainAt);
    set(w.at);
    // The tick that completes the pass takes no step of its own: the box stands exactly on its
    // start position afterwards.
    tick(site);
    EXPECT_EQ(events, std::vector<DispId>{id::kOnCompleteScroll});
    EXPECT_EQ(get(), w.startsAgainAt);
}

INSTANTIATE_TEST_SUITE_P(
    EachDirection, Wraps,
    testing::Values(Wrap{"Up", 1, -kBoxHeight, -kBoxHeight + 1, kSurfaceHeight},
                    Wrap{"Down", 2, kSurfaceHeight, kSurfaceHeight - 1, -kBoxHeight},
                    Wrap{"Left", 3, -kBoxWidth, -kBoxWidth + 1, kSurfaceWidth},
                    Wrap{"Right", 4, kSurfaceWidth, kSurfaceWidth - 1, -kBoxWidth}),
    [](const auto& p) { return std::string(p.param.name); });

// Reset lays the text out, so the width is read from the box afterwards; kBoxWidth no longer holds
// here.
TEST_F(Engine, RightwardAfterResetCrossesTheWholeSurfaceBeforeAPass) {
    OleControlSite& site = running(zyk::ids::zykScrollright, std::int16_t{25});
    site.call(id::kReset);
    TextBox& box = credits(site);
    // The number of ticks follows from this width. With a width of 1000 the way is 6475 twips, 259
    // steps of 25, and the 260th tick sees the end. For widths that don't divide evenly the count
    // is rounded up.
    const double width = box.width();
    EXPECT_EQ(box.left(), -width);
    tick(site);
    EXPECT_EQ(box.left(), -width + 25);
    // Starts at 1 for the tick made just above.
    int ticks = 1;
    // The bound ends the loop if the event never comes, so that a broken engine fails the case
    // instead of hanging it.
    while (events.empty() && ticks < 10000) {
        tick(site);
        ++ticks;
    }
    // From -width to the far edge in steps of 25, and one tick more to see it.
    EXPECT_EQ(ticks, static_cast<int>(std::ceil((kSurfaceWidth + width) / 25)) + 1);
    EXPECT_EQ(box.left(), -width);
}

// With StopAfterOneScroll set, the completing tick also ends the scrolling: property and timer
// both go off, yet the box is still sent back to its start.
TEST_F(Engine, StopAfterOnePassRaisesCompleteThenStop) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int16_t{25});
    site.setProperty(id::kStopAfterOneScroll, Variant::fromBool(true));
    site.call(id::kStartScroll);
    credits(site).setTop(-kBoxHeight);
    // StartScroll has raised its own event by now; without clearing, it would stand first in the
    // list compared below.
    events.clear();
    tick(site);
    EXPECT_EQ(events, (std::vector<DispId>{id::kOnCompleteScroll, id::kOnStop}));
    EXPECT_FALSE(site.property(id::kScrolling).toBool());
    EXPECT_FALSE(timer(site).enabled());
    EXPECT_EQ(credits(site).top(), kSurfaceHeight);
}

// The handler stops the control from inside the completing tick, and StopAfterOneScroll then asks
// for the same. The second stop finds nothing running, so OnStop is raised once.
TEST_F(Engine, AHandlerThatStopsGivesOneStop) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int16_t{25});
    site.setProperty(id::kStopAfterOneScroll, Variant::fromBool(true));
    site.call(id::kStartScroll);
    // A connection to a lambda without a context object is direct, so the handler runs within
    // tick, before the engine has finished with the pass.
    QObject::connect(&site, &OleControlSite::controlEvent,
                     [&site](DispId event, const std::vector<Variant>&) {
                         if (event == id::kOnCompleteScroll)
                             site.call(id::kStopScroll);
                     });
    credits(site).setTop(-kBoxHeight);
    events.clear();
    tick(site);
    EXPECT_EQ(events, (std::vector<DispId>{id::kOnCompleteScroll, id::kOnStop}));
    EXPECT_FALSE(timer(site).enabled());
}

// The engine raises OnCompleteScroll first and writes the start coordinate afterwards. A handler's
// left of 777 is therefore overwritten by 5475, while its top of 333, across the travel, stays.
TEST_F(Engine, AHandlersMoveAlongTheAxisIsReplaced) {
    OleControlSite& site = running(zyk::ids::zykScrollLeft, std::int16_t{25});
    QObject::connect(&site, &OleControlSite::controlEvent,
                     [&site](DispId event, const std::vector<Variant>&) {
                         if (event == id::kOnCompleteScroll) {
                             credits(site).setLeft(777);
                             credits(site).setTop(333);
                         }
                     });
    credits(site).setLeft(-kBoxWidth);
    tick(site);
    EXPECT_EQ(credits(site).left(), kSurfaceWidth);
    EXPECT_EQ(credits(site).top(), 333);
}

// Writing the Scrolling property switches the timer like the two methods do, but silently. The
// method calls in between ask for the state already reached, so they add no event either.
TEST_F(Engine, ScrollingIsWrittenWithoutEvents) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int16_t{25});
    site.setProperty(id::kScrolling, Variant::fromBool(true));
    EXPECT_TRUE(timer(site).enabled());
    site.call(id::kStartScroll);  // already running: nothing
    site.setProperty(id::kScrolling, Variant::fromBool(false));
    EXPECT_FALSE(timer(site).enabled());
    site.call(id::kStopScroll);  // already stopped: nothing
    EXPECT_TRUE(events.empty());
}

// Each method is called twice; only the first call of each pair changes the state and raises its
// event.
TEST_F(Engine, StartAndStopRaiseOnlyOnAChange) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int16_t{25});
    site.call(id::kStartScroll);
    site.call(id::kStartScroll);
    EXPECT_TRUE(site.property(id::kScrolling).toBool());
    site.call(id::kStopScroll);
    site.call(id::kStopScroll);
    EXPECT_EQ(events, (std::vector<DispId>{id::kOnStart, id::kOnStop}));
}

// Amounts from which no usable step results. A tick with one of them must neither move the box nor
// raise an event nor let an error out.
class NoNumber : public Engine, public testing::WithParamInterface<Variant> {};

TEST_P(NoNumber, LeavesTheBoxAndRaisesNothing) {
    OleControlSite& site = running(zyk::ids::zykScrollup, GetParam());
    credits(site).setTop(500);
    // Three ticks, so that a failure in the first one cannot leave the engine in a state that
    // shows only in the next.
    tick(site, 3);
    EXPECT_EQ(credits(site).top(), 500);
    EXPECT_TRUE(events.empty());
    // The control goes on working once the step is a number again.
    site.setProperty(id::kAmount, std::int16_t{5});
    tick(site);
    EXPECT_EQ(credits(site).top(), 495);
}

// Text that is no number, Null, and two amounts too large: from 500, a step of 3e9 either way
// lands outside the range of a signed 32-bit integer, which ends at 2147483647.
INSTANTIATE_TEST_SUITE_P(StepsWithoutValue, NoNumber,
                         testing::Values(Variant("fast"), Variant::null(), Variant(-3e9),
                                         Variant(3e9)));

// The other cases call tick themselves; here the control's own timer has to do it while the event
// loop runs.
TEST_F(Engine, TheTimerDrivesTheTicks) {
    OleControlSite& site = running(zyk::ids::zykScrollup, std::int16_t{25});
    // A short interval keeps the wait brief: the condition below is met after four steps of 25.
    site.setProperty(id::kInterval, std::int32_t{1});
    credits(site).setTop(kSurfaceHeight);
    site.call(id::kStartScroll);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return credits(site).top() <= kSurfaceHeight - 100; }, 30000));
    site.call(id::kStopScroll);
    // Read only after the stop. The wait that follows keeps processing events, so a timer still
    // running would move the box and show.
    const double stoppedAt = credits(site).top();
    QTest::qWait(100);
    EXPECT_EQ(credits(site).top(), stoppedAt);
}

}  // namespace
}  // namespace scrollertest
