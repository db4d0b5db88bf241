// Sizing the text box to its text and placing it for the direction: line
// breaks, the longest line, centring, the start positions, and showing.
#include "scrollerhost.h"

namespace scrollertest {
namespace {

// The line break of the control's text, spelled out because the cases count and compare breaks
// exactly.
const QString kCrLf = QStringLiteral("\r\n");

// Holds one font for both sides of a comparison: it goes into the control through the bag, and the
// expected line heights and widths are measured with it.
class Layout : public ScrollerHost {
protected:
    Layout() : font(Font::create({QStringLiteral("DejaVu Sans"), 12})) {}

    // An instance read from a bag holding text and direction, sized
    // width x height by the host (which lays the text out once).
    OleControlSite& placed(const QString& text, std::int32_t direction, double width = 4680,
                           double height = 735) {
        // Text, direction and font are in place before the host sizes the control, so the layout
        // made by move already works with all three. Showing and Reset are left to the cases.
        PropertyBag bag;
        bag.set(QStringLiteral("Text"), text);
        bag.set(QStringLiteral("ScrollType"), direction);
        bag.set(QStringLiteral("Font"), fontValue(font));
        OleControlSite& site = place(bag);
        site.move(0, 0, width, height);
        return site;
    }
    double line() { return lineHeight(font); }
    // Rounded to a whole number as the control rounds the width of its box, so that the cases can
    // compare for equality.
    double measured(const QString& text) { return roundToInt32(widthOf(font, text)); }

    std::shared_ptr<Font> font;
};

// For vertical travel the box takes the surface's width whatever the text, and empty text still
// counts as one line. Reset then puts it just below the lower edge.
TEST_F(Layout, EmptyTextUpwardIsOneLineAsWideAsTheSurface) {
    OleControlSite& site = placed(QString(), zyk::ids::zykScrollup, 3000, 2000);
    site.call(id::kReset);
    const TextBox& box = credits(site);
    EXPECT_EQ(box.width(), 3000);
    EXPECT_EQ(box.height(), line());
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.top(), 2000);
}

// Each layout takes off at most one line break at the end, and writes the shortened text back to
// the property. Both sizing the control and writing Text cause a layout.
TEST_F(Layout, OneTrailingLineBreakGoesPerLayout) {
    OleControlSite& site =
        placed(QStringLiteral("a") + kCrLf + QStringLiteral("bb") + kCrLf, zyk::ids::zykScrollLeft);
    EXPECT_EQ(site.property(id::kText).toString(),
              QStringLiteral("a") + kCrLf + QStringLiteral("bb"));
    // Height counts the lines that are left, here two; the width is that of "bb", the longest
    // line.
    EXPECT_EQ(credits(site).height(), 2 * line());
    EXPECT_EQ(credits(site).width(), measured(QStringLiteral("bb")));

    // Two breaks at the end: the write removes one, leaving "a" and an empty line, and the Reset
    // below removes the other.
    site.setProperty(id::kText, QStringLiteral("a") + kCrLf + kCrLf);
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("a") + kCrLf);
    EXPECT_EQ(credits(site).height(), 2 * line());
    site.call(id::kReset);
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("a"));
    EXPECT_EQ(credits(site).height(), line());
    // What is stored is the shortened text.
    EXPECT_EQ(site.save().read(QStringLiteral("Text"), {}).toString(), QStringLiteral("a"));
}

// The longest line is found by its number of characters, not by its drawn width, and a later line
// must have more characters to replace an earlier one.
TEST_F(Layout, OfEquallyLongLinesTheFirstIsMeasured) {
    // "WW" is far wider than "ii": whichever is measured shows in the width.
    OleControlSite& first = placed(QStringLiteral("ii") + kCrLf + QStringLiteral("WW"), 3);
    EXPECT_EQ(credits(first).width(), measured(QStringLiteral("ii")));
    // "iii" has three characters and wins over the wider "WW"; the height still counts all three
    // lines.
    OleControlSite& longer = placed(
        QStringLiteral("WW") + kCrLf + QStringLiteral("iii") + kCrLf + QStringLiteral("W"), 3);
    EXPECT_EQ(credits(longer).width(), measured(QStringLiteral("iii")));
    EXPECT_EQ(credits(longer).height(), 3 * line());
}

// A single line travelling sideways is not limited to the surface, so a long title can pass
// through in full. It starts at the right edge, at 1500.
TEST_F(Layout, OneLineWiderThanTheSurfaceKeepsItsWidth) {
    const QString title = QStringLiteral("A song title far wider than the little surface it is on");
    OleControlSite& site = placed(title, zyk::ids::zykScrollLeft, 1500, 735);
    site.call(id::kReset);
    EXPECT_EQ(credits(site).width(), measured(title));
    EXPECT_GT(credits(site).width(), 1500);
    EXPECT_EQ(credits(site).left(), 1500);
}

// With more than one line the width stops at that of the surface, unlike the single line in the
// case above.
TEST_F(Layout, LinesAtLeastAsWideAsTheSurfaceAreCutToIt) {
    const QString wide = QStringLiteral("a line wider than the surface it stands on");
    OleControlSite& site = placed(wide + kCrLf + QStringLiteral("short"), 3, 1500, 3000);
    EXPECT_EQ(credits(site).width(), 1500);
    // Only the line breaks count: the wrapped line adds nothing.
    EXPECT_EQ(credits(site).height(), 2 * line());
}

// The distance from the top is half the surface less half the box, in single precision and not
// rounded: with a line of 270 it would be 367.5 - 135 = 232.5.
TEST_F(Layout, HorizontalTravelCentresAcrossUnrounded) {
    OleControlSite& site = placed(QStringLiteral("Title"), zyk::ids::zykScrollLeft, 4680, 735);
    const float expected = 735.0f / 2 - static_cast<float>(line()) / 2;
    EXPECT_FLOAT_EQ(static_cast<float>(credits(site).top()), expected);
}

// One row per direction, with the expected place named rather than given as a number, because the
// box's size depends on the font.
struct Start {
    const char* name;
    std::int32_t direction;
    double surfaceHeight;
    // Expected place, in terms of the surface (w, h) and the box (bw, bh).
    enum Where { SurfaceWidth, SurfaceHeight, MinusBoxWidth, MinusBoxHeight, Zero, Centred };
    Where left;
    Where top;
};

class StartPositions : public Layout, public testing::WithParamInterface<Start> {};

TEST_P(StartPositions, ResetSendsTheBoxToTheStartOfItsDirection) {
    const Start& s = GetParam();
    OleControlSite& site = placed(QStringLiteral("one") + kCrLf + QStringLiteral("two"),
                                  s.direction, 4680, s.surfaceHeight);
    const TextBox& box = credits(site);
    // Moves the box away from any start position first, so that a Reset that does nothing cannot
    // pass.
    credits(site).move(111, 222, box.width(), box.height());
    site.call(id::kReset);
    // Called only after the Reset, so it reads the box's size as that layout left it.
    const auto value = [&](Start::Where where) -> double {
        switch (where) {
            case Start::SurfaceWidth:
                return 4680;
            case Start::SurfaceHeight:
                return s.surfaceHeight;
            case Start::MinusBoxWidth:
                return -box.width();
            case Start::MinusBoxHeight:
                return -box.height();
            case Start::Zero:
                return 0;
            // Calculated in float like the control's own value; in double the last digits could
            // differ and the close comparison below would fail.
            case Start::Centred:
                return static_cast<float>(s.surfaceHeight) / 2 -
                       static_cast<float>(box.height()) / 2;
        }
        // Not reached for the enumerators above; it gives the lambda a value on every path.
        return 0;
    };
    EXPECT_DOUBLE_EQ(box.left(), value(s.left));
    EXPECT_DOUBLE_EQ(box.top(), value(s.top));
}

// In the last two rows the two lines are taller than the surface of 200. Centring would give a
// negative top, for a box of 560 100 - 280 = -180, and the control uses 0 instead.
INSTANTIATE_TEST_SUITE_P(
    EachDirection, StartPositions,
    testing::Values(Start{"Up", 1, 2400, Start::Zero, Start::SurfaceHeight},
                    Start{"Down", 2, 2400, Start::Zero, Start::MinusBoxHeight},
                    Start{"Left", 3, 2400, Start::SurfaceWidth, Start::Centred},
                    Start{"Right", 4, 2400, Start::MinusBoxWidth, Start::Centred},
                    Start{"LeftBoxTallerThanSurface", 3, 200, Start::SurfaceWidth, Start::Zero},
                    Start{"RightBoxTallerThanSurface", 4, 200, Start::MinusBoxWidth, Start::Zero}),
    [](const auto& p) { return std::string(p.param.name); });

// A direction outside 1 to 4 has no start position: Reset sizes the box to the surface's width and
// its lines, but leaves left and top alone.
TEST_F(Layout, OtherDirectionsAreSizedAsVerticalAndNotMoved) {
    OleControlSite& site = placed(QStringLiteral("x"), 7, 3000, 2000);
    credits(site).move(55, 66, 10, 10);
    site.call(id::kReset);
    EXPECT_EQ(credits(site).width(), 3000);
    EXPECT_EQ(credits(site).height(), line());
    EXPECT_EQ(credits(site).left(), 55);
    EXPECT_EQ(credits(site).top(), 66);
}

// Writing the direction sizes the box for the new travel and centres it across, but does not send
// it to the start. The left of 0 from the upward layout stays, and the scrolling goes on from
// there.
TEST_F(Layout, ChangingDirectionWithoutResetKeepsTheCoordinateOfTravel) {
    OleControlSite& site = placed(QStringLiteral("Title"), zyk::ids::zykScrollup, 4680, 2400);
    EXPECT_EQ(credits(site).left(), 0);
    credits(site).setTop(900);
    site.setProperty(id::kScrollType, std::int32_t{zyk::ids::zykScrollLeft});
    EXPECT_EQ(credits(site).width(), measured(QStringLiteral("Title")));
    EXPECT_FLOAT_EQ(static_cast<float>(credits(site).top()),
                    2400.0f / 2 - static_cast<float>(line()) / 2);
    EXPECT_EQ(credits(site).left(), 0);
    // No amount was written in this case, so the step of 25 is the one a new instance has.
    tick(site);
    EXPECT_EQ(credits(site).left(), -25);
}

// Becoming visible sends the box to its start and, with AutoStart left as it is, starts the
// scrolling with its event.
TEST_F(Layout, ShowingInRunModePlacesAndStarts) {
    OleControlSite& site = placed(QStringLiteral("Title"), zyk::ids::zykScrollLeft);
    // A place that is not the start, so that the placing shows.
    credits(site).setLeft(300);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    EXPECT_EQ(credits(site).left(), 4680);
    EXPECT_EQ(events, std::vector<DispId>{id::kOnStart});
    EXPECT_TRUE(site.property(id::kScrolling).toBool());

    // Hidden and shown again: placed again, no second start while running.
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(false));
    credits(site).setLeft(300);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    EXPECT_EQ(credits(site).left(), 4680);
    // Hiding did not stop the scrolling, so showing again finds it running and the list still
    // holds the one event.
    EXPECT_EQ(events, std::vector<DispId>{id::kOnStart});
}

TEST_F(Layout, ShowingWithoutAutoStartOnlyPlaces) {
    OleControlSite& site = placed(QStringLiteral("Title"), zyk::ids::zykScrollright);
    // Must be written before the control is shown, since showing is what starts the scrolling.
    site.setProperty(id::kAutoStart, Variant::fromBool(false));
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    EXPECT_EQ(credits(site).left(), -credits(site).width());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(site.property(id::kScrolling).toBool());
}

// Follows a host that shows the control, switches scrolling on and only then sets the title, while
// the box is already moving.
TEST_F(Layout, ThePlayersOrderShowsThenScrollsThenSetsTheTitle) {
    OleControlSite& site = place(playerBag());
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    site.setProperty(id::kScrolling, Variant::fromBool(true));
    tick(site, 3);
    const double left = credits(site).left();
    // Three ticks of 25 from the start at 4680.
    EXPECT_EQ(left, 4680 - 75);
    // Writing the text sizes the box anew but keeps the coordinate of travel; otherwise a new
    // title would make the scrolling jump.
    site.setProperty(id::kText, QStringLiteral("My Song"));
    // Re-sized to the title, not sent back to the start.
    EXPECT_EQ(credits(site).left(), left);
    EXPECT_GT(credits(site).width(), 0);
    EXPECT_EQ(events, std::vector<DispId>{id::kOnStart});
    // The halt: stopped and hidden without events.
    site.setProperty(id::kScrolling, Variant::fromBool(false));
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(false));
    EXPECT_FALSE(timer(site).enabled());
    EXPECT_EQ(events, std::vector<DispId>{id::kOnStart});
}

// The second argument puts the instance in design mode, where showing neither places the box nor
// starts the timer.
TEST_F(Layout, DesignModeShowMovesNothingAndStartsNothing) {
    PropertyBag bag;
    bag.set(QStringLiteral("ScrollType"), std::int32_t{3});
    OleControlSite& site = place(bag, false);
    site.move(0, 0, 4680, 735);
    credits(site).setLeft(300);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    EXPECT_EQ(credits(site).left(), 300);
    EXPECT_FALSE(timer(site).enabled());
    EXPECT_TRUE(events.empty());
}

TEST_F(Layout, ClickingIntoTheTextHandsTheFocusOn) {
    OleControlSite& site = placed(QStringLiteral("Title"), zyk::ids::zykScrollLeft);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    // A widget has the focus only while its window is the active one, so the window is activated
    // first. Both may take some turns of the event loop, hence the wait below.
    form.surface()->activateWindow();
    credits(site).widget()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return instance(site).control(QStringLiteral("txtGotFocus"))->widget()->hasFocus(); },
        10000));
    // The focus has moved on to the control's other field, so the scrolling text box does not keep
    // it.
    EXPECT_FALSE(credits(site).widget()->hasFocus());
}

}  // namespace
}  // namespace scrollertest
