// zyk::Scroller, the typed control: each setter reaches its member by its
// dispatch id with the member's type, each getter reads it back typed, and
// the three events arrive as Qt signals.
#include "scrollerhost.h"

#include <QSignalSpy>
#include <functional>

#include <formsrt/core/error.h>
#include <zykScroller/scroller.h>

namespace scrollertest {
namespace {

using zyk::Scroller;

// One row per property, walked by the parameterised test below: set writes through the typed
// wrapper, stored is compared with what the site returns for id, and typedBack asks the wrapper's
// getter again.
struct Member {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::function<void(Scroller&)> set;
    DispId id;
    Variant stored;  // what the dispatch call reads back
    std::function<bool(const Scroller&)> typedBack;
};

// A row's value should differ from what a new instance holds, or a setter that does nothing would
// pass: Interval is set to 40 because it starts at 50, AutoStart to false because it starts true.
// ForeColor's 0x80000012 lies above the int32 range, so it is stored as the negative number
// -2147483630, yet the getter must return it unsigned. Amount given as the string "30" must stay a
// string.
const Member kMembers[] = {
    {"Text", [](Scroller& s) { s.setText(QStringLiteral("Grüße")); }, id::kText,
     Variant(QStringLiteral("Grüße")),
     [](const Scroller& s) { return s.text() == QStringLiteral("Grüße"); }},
    {"StopAfterOneScroll", [](Scroller& s) { s.setStopAfterOneScroll(true); },
     id::kStopAfterOneScroll, Variant::fromBool(true),
     [](const Scroller& s) { return s.stopAfterOneScroll(); }},
    {"AutoStart", [](Scroller& s) { s.setAutoStart(false); }, id::kAutoStart,
     Variant::fromBool(false), [](const Scroller& s) { return !s.autoStart(); }},
    {"ScrollType", [](Scroller& s) { s.setScrollType(zyk::ScrollType::Right); }, id::kScrollType,
     Variant(std::int32_t{zyk::ids::zykScrollright}),
     [](const Scroller& s) { return s.scrollType() == zyk::ScrollType::Right; }},
    {"BackColor", [](Scroller& s) { s.setBackColor(0x800000); }, id::kBackColor,
     Variant(std::int32_t{0x800000}), [](const Scroller& s) { return s.backColor() == 0x800000u; }},
    {"ForeColor", [](Scroller& s) { s.setForeColor(0x80000012); }, id::kForeColor,
     Variant(static_cast<std::int32_t>(0x80000012)),
     [](const Scroller& s) { return s.foreColor() == 0x80000012u; }},
    {"Interval", [](Scroller& s) { s.setInterval(40); }, id::kInterval, Variant(std::int32_t{40}),
     [](const Scroller& s) { return s.interval() == 40; }},
    {"Amount", [](Scroller& s) { s.setAmount(Variant(QStringLiteral("30"))); }, id::kAmount,
     Variant(QStringLiteral("30")),
     [](const Scroller& s) { return s.amount().type() == Variant::Type::String; }},
    {"Alignment", [](Scroller& s) { s.setAlignment(formsrt::Alignment::Center); }, id::kAlignment,
     Variant(std::int32_t{2}),
     [](const Scroller& s) { return s.alignment() == formsrt::Alignment::Center; }},
    {"Border", [](Scroller& s) { s.setBorder(zyk::BorderStyle::FixedSingle); }, id::kBorder,
     Variant(std::int32_t{1}),
     [](const Scroller& s) { return s.border() == zyk::BorderStyle::FixedSingle; }},
    {"Scrolling", [](Scroller& s) { s.setScrolling(true); }, id::kScrolling,
     Variant::fromBool(true), [](const Scroller& s) { return s.isScrolling(); }},
};

class TypedScroller : public ScrollerHost, public testing::WithParamInterface<Member> {};

// Writes through the wrapper but reads through the site, so a wrong id used alike by setter and
// getter cannot cancel itself out.
TEST_P(TypedScroller, SetsTheMemberByItsIdAndReadsItBackTyped) {
    OleControlSite& site = place();
    Scroller scroller(&site);
    GetParam().set(scroller);
    const Variant stored = site.property(GetParam().id);
    EXPECT_EQ(stored, GetParam().stored);
    // Checked apart from the value, so the test doesn't depend on whether Variant's equality looks
    // at the type.
    EXPECT_EQ(stored.type(), GetParam().stored.type());
    EXPECT_TRUE(GetParam().typedBack(scroller));
}

INSTANTIATE_TEST_SUITE_P(EveryMember, TypedScroller, testing::ValuesIn(kMembers),
                         [](const testing::TestParamInfo<Member>& member) {
                             return std::string(member.param.name);
                         });

// A fixture without a parameter, since TEST_F tests have no table row to read.
class Typed : public ScrollerHost {};

TEST_F(Typed, TheFontIsTheTextsOwnObject) {
    OleControlSite& site = place();
    Scroller scroller(&site);
    scroller.setFont(Font::create({QStringLiteral("DejaVu Serif"), 14}));
    const auto font = scroller.font();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), QStringLiteral("DejaVu Serif"));
    // Changed through the pointer the getter gave, with no second setFont; the text box sees bold
    // only if both hold the same Font object.
    font->setBold(true);
    EXPECT_TRUE(credits(site).font()->bold());
}

TEST_F(Typed, TheEventsArriveAsSignals) {
    OleControlSite& site = place();
    // 2400 twips high, so the 100000-twip amount set below carries the text out of sight in one
    // step.
    site.move(0, 0, 4680, 2400);
    Scroller scroller(&site);
    // The spies must be connected before the first startScroll, as a signal raised earlier would
    // go uncounted.
    QSignalSpy started(&scroller, &Scroller::started);
    QSignalSpy stopped(&scroller, &Scroller::stopped);
    QSignalSpy completed(&scroller, &Scroller::completedScroll);

    scroller.startScroll();
    scroller.startScroll();  // already running: nothing more
    EXPECT_EQ(started.count(), 1);
    // Up by more than the surface in a tick: the next one completes the pass.
    scroller.setAmount(Variant(std::int32_t{100000}));
    // Emitted by hand, without entering the event loop, so exactly two steps happen: the first
    // moves the text out, the second finds it gone and reports the pass.
    tick(site, 2);
    EXPECT_EQ(completed.count(), 1);
    scroller.stopScroll();
    EXPECT_EQ(stopped.count(), 1);
    // Scrolling set directly raises neither.
    scroller.setScrolling(true);
    scroller.setScrolling(false);
    // Both counts still stand at the one from the startScroll and stopScroll pair above.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(Typed, AValueTheControlRefusesRaisesItsError) {
    OleControlSite& site = place();
    Scroller scroller(&site);
    EXPECT_THROW(scroller.setInterval(-1), RuntimeError);
    // The refused value leaves the old one in place: 50 is a new instance's interval.
    EXPECT_EQ(scroller.interval(), 50);
}

TEST_F(Typed, LoadTextFromFileReadsTheFileIntoTheText) {
    OleControlSite& site = place();
    Scroller scroller(&site);
    // The process id in the name keeps test programs running side by side from writing each
    // other's file.
    const QString path = QDir::temp().filePath(
        QStringLiteral("scroller-typed-%1.txt").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Credits");
    // Closing flushes the seven bytes to disk before the control opens the file by its path.
    file.close();
    // A load that works returns false here; the text is what shows that it happened.
    EXPECT_FALSE(scroller.loadTextFromFile(path));
    EXPECT_EQ(scroller.text(), QStringLiteral("Credits"));
    QFile::remove(path);
}

}  // namespace
}  // namespace scrollertest
