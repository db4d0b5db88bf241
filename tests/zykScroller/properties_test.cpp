// The control's stored settings and members as a host sees them: defaults
// of an empty bag, what a new instance stores, the player's stored
// instance, the notices the writers give and the errors the parts raise.
#include "scrollerhost.h"

#include <formsrt/core/error.h>
#include <formsrt/ole/host/bagadapter.h>

namespace scrollertest {
namespace {

using Properties = ScrollerHost;

// An engaged but empty bag sends the control down its reading path; place() with no argument
// initialises a new instance instead. The two paths disagree on Alignment: it is 2 when the entry
// is missing here, and 0 in a new instance (see ANewInstanceStoresOnlyItsAlignment).
TEST_F(Properties, AnEmptyBagGivesEveryDefault) {
    OleControlSite& site = place(PropertyBag{});
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Quillane Scroller"));
    EXPECT_EQ(site.property(id::kScrollType).toInt32(), 1);
    EXPECT_TRUE(site.property(id::kAutoStart).toBool());
    EXPECT_FALSE(site.property(id::kStopAfterOneScroll).toBool());
    const Variant amount = site.property(id::kAmount);
    EXPECT_EQ(amount.type(), Variant::Type::Int16);
    EXPECT_EQ(amount.toInt32(), 25);
    // The property arrives as a signed 32-bit number, and a system colour has its top bit set, so
    // it is negative until cast back to the unsigned OleColor.
    EXPECT_EQ(static_cast<OleColor>(site.property(id::kBackColor).toInt32()), 0x8000000Fu);
    EXPECT_EQ(credits(site).backColor(), 0x8000000Fu);
    EXPECT_EQ(static_cast<OleColor>(site.property(id::kForeColor).toInt32()), 0x80000008u);
    EXPECT_EQ(site.property(id::kInterval).toInt32(), 50);
    EXPECT_EQ(site.property(id::kAlignment).toInt32(), 2);
    EXPECT_EQ(site.property(id::kBorder).toInt32(), 0);
    EXPECT_FALSE(site.property(id::kScrolling).toBool());
    const auto font = std::dynamic_pointer_cast<Font>(site.property(id::kFont).toObject());
    ASSERT_TRUE(font);
    // With no Font entry the control takes the form's font. The descriptions are compared, so this
    // does not require the two to share one object.
    EXPECT_EQ(font->description(), form.font()->description());
    EXPECT_TRUE(events.empty());
}

TEST_F(Properties, ANewInstanceStoresOnlyItsAlignment) {
    // A host whose font is the text box's first font.
    form.setFont(Font::create());
    OleControlSite& site = place();
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Quillane Scroller"));
    // Initialising lays nothing out: the text box keeps its first rectangle.
    const TextBox& box = credits(site);
    // Left, top, width and height in twips. At 15 twips to the pixel this is a box of 129 by 81
    // pixels at 120, 40.
    EXPECT_EQ(std::vector<double>({box.left(), box.top(), box.width(), box.height()}),
              std::vector<double>({1800, 600, 1935, 1215}));
    const PropertyBag& saved = site.save();
    std::vector<QString> names;
    for (const auto& [name, value] : saved.entries())
        names.push_back(name);
    // The host's own extents come first; the control adds one entry.
    ASSERT_EQ(names, (std::vector<QString>{QStringLiteral("_extentx"), QStringLiteral("_extenty"),
                                           QStringLiteral("Alignment")}));
    // Alignment is written because a new instance's 0 differs from the 2 that reading assumes for
    // a missing entry. Left out, it would come back as 2. The other settings equal their defaults
    // and are omitted, so changing a default on one side only would break this round trip.
    EXPECT_EQ(saved.entries()[2].second.type(), Variant::Type::Int16);
    EXPECT_EQ(saved.entries()[2].second.toInt32(), 0);
}

TEST_F(Properties, ThePlayersStoredInstanceHoldsExactlyItsTenEntries) {
    const struct {
        const char* name;
        Variant::Type type;
    } expected[] = {{"_extentx", Variant::Type::Int32},  {"_extenty", Variant::Type::Int32},
                    {"text", Variant::Type::String},     {"scrolltype", Variant::Type::Int32},
                    {"backcolor", Variant::Type::Int32}, {"forecolor", Variant::Type::Int32},
                    {"interval", Variant::Type::Int32},  {"alignment", Variant::Type::Int16},
                    {"border", Variant::Type::Int16},    {"font", Variant::Type::Object}};
    const PropertyBag bag = playerBag();
    // Has to be an ASSERT: a bag of another size must end the test before the loop indexes past
    // the end of expected.
    ASSERT_EQ(bag.size(), std::size(expected));
    for (std::size_t i = 0; i < bag.size(); ++i) {
        EXPECT_EQ(bag.entries()[i].first, QLatin1String(expected[i].name));
        EXPECT_EQ(bag.entries()[i].second.type(), expected[i].type) << expected[i].name;
    }
    // Taken as hundredths of a millimetre, 8255 by 1296 come to 4680 by 735 twips (8255 / 2540 *
    // 1440 = 4680), the size other tests move the control to.
    EXPECT_EQ(bag.read("_extentx", {}).toInt32(), 8255);
    EXPECT_EQ(bag.read("_extenty", {}).toInt32(), 1296);
}

TEST_F(Properties, ReadsThePlayersStoredInstance) {
    OleControlSite& site = place(playerBag());
    EXPECT_EQ(site.property(id::kText).toString(), QString());
    EXPECT_EQ(site.property(id::kScrollType).toInt32(), zyk::ids::zykScrollLeft);
    EXPECT_EQ(site.property(id::kBackColor).toInt32(), 0);
    EXPECT_EQ(credits(site).backColor(), 0u);
    // 65535 is 0x00FFFF. An OLE colour keeps red in the low byte and green in the next, so this is
    // yellow, on the black of BackColor 0.
    EXPECT_EQ(site.property(id::kForeColor).toInt32(), 65535);
    EXPECT_EQ(site.property(id::kInterval).toInt32(), 1);
    EXPECT_EQ(site.property(id::kAlignment).toInt32(), 0);
    EXPECT_EQ(site.property(id::kBorder).toInt32(), 1);
    const auto font = std::dynamic_pointer_cast<Font>(site.property(id::kFont).toObject());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), QStringLiteral("Digiface"));
    EXPECT_DOUBLE_EQ(font->size(), 15.75);
    EXPECT_TRUE(font->italic());
    EXPECT_FALSE(font->bold());
    // The four entries it lacks.
    EXPECT_FALSE(site.property(id::kStopAfterOneScroll).toBool());
    EXPECT_TRUE(site.property(id::kAutoStart).toBool());
    EXPECT_EQ(site.property(id::kAmount).toInt32(), 25);
    EXPECT_FALSE(site.property(id::kScrolling).toBool());

    // Stored again, it gives back the same ten entries.
    const PropertyBag& saved = site.save();
    ASSERT_EQ(saved.size(), 10u);
    const PropertyBag original = playerBag();
    // Starts at 2 to skip _extentx and _extenty, which the host writes itself. The control writes
    // its names in mixed case and the player's bag has them in lower case, hence toLower.
    for (std::size_t i = 2; i < saved.size(); ++i) {
        EXPECT_EQ(saved.entries()[i].first.toLower(), original.entries()[i].first);
        // The original was parsed afresh, so its Font entry is a different object from the saved
        // one; this holds only because Variant compares fonts by content.
        EXPECT_TRUE(saved.entries()[i].second == original.entries()[i].second)
            << saved.entries()[i].first.toStdString();
    }
}

// Gives null when the value holds an object that is not a Font. The pointer shares the object with
// the variant, so a change made through it reaches whoever else holds that font.
std::shared_ptr<Font> fontOf(const Variant& value) {
    return std::dynamic_pointer_cast<Font>(value.toObject());
}

// Reading a bag must copy its font. Were the object shared, a change made through one instance
// would show in the other, in the host's stored copy and in the bag the caller passed in; the last
// three checks cover these one by one.
TEST_F(Properties, InstancesReadFromOneBagHaveFontsOfTheirOwn) {
    const PropertyBag stored = playerBag();
    OleControlSite& first = place(stored);
    // The fixture keeps each site behind a unique_ptr, so first stays a valid reference when this
    // call grows the list.
    OleControlSite& second = place(stored);
    const auto font = fontOf(first.property(id::kFont));
    ASSERT_TRUE(font);
    // The font read is the text's own object, and only the text's.
    EXPECT_EQ(credits(first).font(), font);
    EXPECT_NE(credits(second).font().get(), font.get());
    // Changes the object in place, with no property write, so the control gets no chance to copy
    // it or to react.
    font->setBold(true);
    EXPECT_TRUE(credits(first).font()->bold());
    EXPECT_FALSE(fontOf(second.property(id::kFont))->bold());
    EXPECT_FALSE(fontOf(first.storedBag().read(QStringLiteral("Font"), {}))->bold());
    EXPECT_FALSE(fontOf(stored.read(QStringLiteral("Font"), {}))->bold());
}

// save() has to take a snapshot of the font. The italic flag cleared through the live object stays
// out of the stored bag until the second save() replaces the entry.
TEST_F(Properties, TheStoredCopyKeepsTheFontAsItWasSaved) {
    OleControlSite& site = place(playerBag());
    site.save();
    const auto font = fontOf(site.property(id::kFont));
    font->setItalic(false);
    EXPECT_TRUE(fontOf(site.storedBag().read(QStringLiteral("Font"), {}))->italic());
    site.save();
    EXPECT_FALSE(fontOf(site.storedBag().read(QStringLiteral("Font"), {}))->italic());
}

// Reading Scrolling as true has to enable the timer by itself: no StartScroll call and no property
// write comes first.
TEST_F(Properties, AnInstanceStoredWhileScrollingStartsItsTimerWithoutEvents) {
    PropertyBag bag;
    bag.set(QStringLiteral("Scrolling"), Variant::fromBool(true));
    OleControlSite& site = place(bag);
    EXPECT_TRUE(site.property(id::kScrolling).toBool());
    EXPECT_TRUE(timer(site).enabled());
    EXPECT_TRUE(events.empty());
}

// Amount is held as a Variant and converted only when used. A string stays a string through
// writing, saving and reading, while the default is an Int16.
TEST_F(Properties, AmountKeepsTheTypeItWasGiven) {
    OleControlSite& site = place();
    site.setProperty(id::kAmount, Variant("30"));
    EXPECT_EQ(site.property(id::kAmount).type(), Variant::Type::String);
    const PropertyBag saved = site.save();
    EXPECT_EQ(saved.read(QStringLiteral("Amount"), {}).type(), Variant::Type::String);
    EXPECT_EQ(saved.read(QStringLiteral("Amount"), {}).toString(), QStringLiteral("30"));

    // Read back from what was stored, and moving 30 twips a tick.
    OleControlSite& again = place(saved);
    EXPECT_EQ(again.property(id::kAmount).toString(), QStringLiteral("30"));
    credits(again).setTop(2400);
    // The tick is emitted by hand, so the text moves although Scrolling was never turned on. The
    // default direction is up, which lowers the top: 2400 - 30 = 2370.
    tick(again);
    EXPECT_EQ(credits(again).top(), 2370);
}

class StoredDirection : public ScrollerHost, public testing::WithParamInterface<std::int32_t> {};

// A direction outside 1 to 4 is accepted, stored and read back without an error. The box is still
// sized to the control's width, but nothing places it and ticks have no effect on it.
TEST_P(StoredDirection, IsKeptAndStoredButMovesNothing) {
    OleControlSite& site = place();
    site.move(0, 0, 3000, 1500);
    TextBox& box = credits(site);
    // An arbitrary place that no layout would choose, so that any placement by the ScrollType
    // writer shows up in the checks below.
    box.move(123, 456, box.width(), box.height());
    site.setProperty(id::kScrollType, GetParam());
    EXPECT_EQ(site.property(id::kScrollType).toInt32(), GetParam());
    // Sized as a vertical direction, placed nowhere new.
    EXPECT_EQ(box.width(), 3000);
    EXPECT_EQ(box.left(), 123);
    EXPECT_EQ(box.top(), 456);
    const PropertyBag saved = site.save();
    EXPECT_EQ(saved.read(QStringLiteral("ScrollType"), {}).toInt32(), GetParam());
    EXPECT_EQ(place(saved).property(id::kScrollType).toInt32(), GetParam());

    site.setProperty(id::kScrolling, Variant::fromBool(true));
    // Turning Scrolling on may have raised events of its own; the list is emptied so that it
    // covers the five ticks only.
    events.clear();
    tick(site, 5);
    EXPECT_EQ(box.left(), 123);
    EXPECT_EQ(box.top(), 456);
    EXPECT_TRUE(events.empty());
    // Still on after the ticks: with no direction to move in, a scroll never completes, so nothing
    // switches it off.
    EXPECT_TRUE(site.property(id::kScrolling).toBool());
}

// 0 and 5 are the nearest values on either side of the valid range; 7 and -1 lie further out.
INSTANTIATE_TEST_SUITE_P(OutsideOneToFour, StoredDirection, testing::Values(0, 5, 7, -1));

// The Font getter has a side effect: it lays the text out. A host may change the returned object
// without the control hearing of it, and the next read is what brings the box up to date.
TEST_F(Properties, ReadingFontLaysTheTextOutAgain) {
    PropertyBag bag;
    bag.set(QStringLiteral("Text"), QStringLiteral("Now playing"));
    // A sideways direction, so the box is as wide as its text. In a vertical one the box takes the
    // control's width, and a larger font would not change it.
    bag.set(QStringLiteral("ScrollType"), std::int32_t{3});
    bag.set(QStringLiteral("_extentx"), std::int32_t{8255});
    bag.set(QStringLiteral("_extenty"), std::int32_t{1296});
    OleControlSite& site = place(bag);
    const auto font = std::dynamic_pointer_cast<Font>(site.property(id::kFont).toObject());
    ASSERT_TRUE(font);
    const double before = credits(site).width();
    const double beforeHeight = credits(site).height();
    // The object read is the text's own: changing it re-renders the text but
    // lays nothing out until Font is read again.
    font->setSize(font->size() * 2);
    EXPECT_EQ(credits(site).width(), before);
    // This read is itself the step under test; the two size checks after it fail if it is removed.
    const auto same = std::dynamic_pointer_cast<Font>(site.property(id::kFont).toObject());
    EXPECT_EQ(same, font);
    // Doubling the font size should about double both measures. The factor 1.5 leaves room for
    // glyph widths and line heights that do not scale exactly.
    EXPECT_GT(credits(site).width(), before * 1.5);
    EXPECT_GT(credits(site).height(), beforeHeight * 1.5);
    EXPECT_EQ(credits(site).font(), font);
}

TEST_F(Properties, WritingFontSetsTheTextsFontAndLaysOut) {
    OleControlSite& site = place();
    site.move(0, 0, 4680, 2400);
    const auto big = Font::create({QStringLiteral("DejaVu Sans"), 24});
    // An object property is assigned by reference, so the control adopts this very Font and makes
    // no copy.
    site.setPropertyRef(id::kFont, fontValue(big));
    EXPECT_EQ(credits(site).font(), big);
    // The measuring font is the text's own object.
    EXPECT_EQ(instance(site).font(), big);
    EXPECT_EQ(credits(site).width(), 4680);
    // A vertical direction gives the box the full width of the control and, for this text, the
    // height of one line in the new font.
    EXPECT_EQ(credits(site).height(), lineHeight(big));
}

// One property write to try. The name becomes the end of the test's name, so it must be unique and
// made of letters and digits only.
struct Writer {
    const char* name;
    DispId member;
    Variant value;
};

class Notices : public ScrollerHost, public testing::WithParamInterface<Writer> {};

TEST_P(Notices, EveryWriterTellsTheHost) {
    OleControlSite& site = place();
    site.move(0, 0, 4680, 735);
    // Drops whatever placing and moving the control reported, so that only the write below is
    // counted.
    notices.clear();
    site.setProperty(GetParam().member, GetParam().value);
    // Compared as a whole list: a second notice for the same member, or one for another property
    // the writer touches on its way, fails as surely as a missing one.
    EXPECT_EQ(notices, std::vector<DispId>{GetParam().member});
    EXPECT_TRUE(site.isChanged());
}

// Text and Font are left to FontGivesANoticeAndTextNone, since Text gives no notice and Font is
// written by reference. The lambda puts the name into the test's, as in
// AllButText/Notices.EveryWriterTellsTheHost/Interval.
INSTANTIATE_TEST_SUITE_P(
    AllButText, Notices,
    testing::Values(Writer{"StopAfterOneScroll", id::kStopAfterOneScroll, Variant::fromBool(true)},
                    Writer{"AutoStart", id::kAutoStart, Variant::fromBool(false)},
                    Writer{"ScrollType", id::kScrollType, std::int32_t{3}},
                    Writer{"BackColor", id::kBackColor, std::int32_t{0}},
                    Writer{"ForeColor", id::kForeColor, std::int32_t{65535}},
                    Writer{"Interval", id::kInterval, std::int32_t{1}},
                    Writer{"Amount", id::kAmount, Variant(2.5)},
                    Writer{"Alignment", id::kAlignment, std::int32_t{1}},
                    Writer{"Border", id::kBorder, std::int32_t{1}},
                    Writer{"Scrolling", id::kScrolling, Variant::fromBool(true)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Properties, FontGivesANoticeAndTextNone) {
    OleControlSite& site = place();
    site.setPropertyRef(id::kFont, fontValue(Font::create({QStringLiteral("DejaVu Serif"), 9})));
    EXPECT_EQ(notices, std::vector<DispId>{id::kFont});
    notices.clear();
    // Text is the exception: the new value is in place at once but no notice is sent, so a host
    // cannot rely on notices to follow it.
    site.setProperty(id::kText, Variant("Title"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Title"));
}

// The text box covers part of the surface, so BackColor has to go to both, or the box would stand
// out as a rectangle of another colour. ForeColor is checked on the text box.
TEST_F(Properties, BackColorPaintsSurfaceAndText) {
    OleControlSite& site = place();
    site.setProperty(id::kBackColor, std::int32_t{0x00FF0000});
    EXPECT_EQ(instance(site).backColor(), 0x00FF0000u);
    EXPECT_EQ(credits(site).backColor(), 0x00FF0000u);
    site.setProperty(id::kForeColor, std::int32_t{0x0000FF00});
    EXPECT_EQ(credits(site).foreColor(), 0x0000FF00u);
}

// A write that must fail, with the run-time error number expected: 380 for an invalid property
// value, 6 for an overflow.
struct Refused {
    const char* name;
    DispId member;
    Variant value;
    int number;
};

class Refusals : public ScrollerHost, public testing::WithParamInterface<Refused> {};

// The error has to come before the value is stored, the host is told and the text is laid out. A
// writer that did any of these first would leave the control half changed after a refusal.
TEST_P(Refusals, StopTheLaterStepsAndChangeNothing) {
    OleControlSite& site = place();
    site.move(0, 0, 4680, 735);
    const Variant before = site.property(GetParam().member);
    const double width = credits(site).width();
    notices.clear();
    try {
        site.setProperty(GetParam().member, GetParam().value);
        // Reached only when the write did not throw. FAIL returns from the test, so the checks
        // below are skipped.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << e.description().toStdString();
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(site.property(GetParam().member) == before);
    EXPECT_EQ(credits(site).width(), width);
}

// Which error comes depends on where the value stops fitting. 70000 fits 32 bits, so it reaches
// the timer, which refuses it with 380. 65537 does not fit the 16-bit Alignment and gives 6; cut
// to its low 16 bits it would be 1, a valid alignment, so the overflow must be caught and not
// truncated. Likewise 4294967296 would become 0 in 32 bits, and "2147483648" is one above the
// largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    ByPartOrWidth, Refusals,
    testing::Values(Refused{"IntervalOutOfRange", id::kInterval, std::int32_t{70000}, 380},
                    Refused{"AlignmentThePartRefuses", id::kAlignment, std::int32_t{3}, 380},
                    Refused{"AlignmentBeyond16Bits", id::kAlignment, std::int32_t{65536 + 1}, 6},
                    Refused{"BorderThePartRefuses", id::kBorder, std::int32_t{2}, 380},
                    Refused{"BorderBeyond16Bits", id::kBorder, std::int32_t{-40000}, 6},
                    Refused{"AlignmentBeyond32Bits", id::kAlignment, Variant(4294967296.0), 6},
                    Refused{"BorderBeyond32Bits", id::kBorder, Variant(-3e9), 6},
                    Refused{"ScrollTypeBeyond32Bits", id::kScrollType, Variant("2147483648"), 6},
                    Refused{"IntervalBeyond32Bits", id::kInterval, Variant(1e10f), 6},
                    Refused{"BackColorUnknownSystemColour", id::kBackColor,
                            static_cast<std::int32_t>(0x800000FF), 380}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Properties, AStoredFontThatIsNoFontEndsTheReading) {
    PropertyBag stored;
    stored.set(QStringLiteral("Text"), QStringLiteral("Stored"));
    stored.set(QStringLiteral("Font"), QStringLiteral("Arial"));
    stored.set(QStringLiteral("Scrolling"), Variant::fromBool(true));
    // Created and loaded by hand, without a site, so that the result code and the error record of
    // load() can be examined directly.
    Ref<IUnknown> object = createInstance(zyk::ids::kClass);
    auto persist = object.query<IPersistPropertyBag>();
    ASSERT_TRUE(persist);
    PropertyBagAdapter bag(stored);
    ExceptionRecord record;
    // The error does not cross the interface as a C++ exception: load() returns ExceptionOccurred
    // and puts the details in the record.
    EXPECT_EQ(persist->load(&bag, &record), HResult::ExceptionOccurred);
    // Either number will do: 424 is "object required" and 13 is "type mismatch".
    EXPECT_TRUE(record.number == 424 || record.number == 13) << record.number;
    // What came before the font was read; what comes after keeps its value.
    const LateBound control(object.query<IDispatch>());
    EXPECT_EQ(control.property(id::kText).toString(), QStringLiteral("Stored"));
    // The bag says true, so false shows that reading stopped at the font. Nothing is undone
    // either: Text keeps the value read before it.
    EXPECT_FALSE(control.property(id::kScrolling).toBool());
}

// A host's sink for the control's events: the ids it heard, in order.
struct EventSink final : IDispatch {
    HResult queryInterface(const Guid&, void**) noexcept override { return HResult::NoInterface; }
    std::uint32_t addRef() noexcept override { return ++refs; }
    std::uint32_t release() noexcept override { return --refs; }
    HResult getIdOfName(const QString&, DispId*) noexcept override { return HResult::UnknownName; }
    HResult invoke(DispId event, InvokeKind, std::span<const Variant>, Variant*,
                   ExceptionRecord*) noexcept override {
        heard.push_back(event);
        return HResult::Ok;
    }
    std::vector<DispId> heard;
    // Starts at 1 for the test's own hold. release() only counts and never deletes, because the
    // sink lives on the stack.
    std::uint32_t refs = 1;
};

TEST_F(Properties, AnswersItsDefaultInterfaceAndEventsByTheirIds) {
    Ref<IUnknown> object = createInstance(zyk::ids::kClass);
    void* raw = nullptr;
    ASSERT_EQ(object->queryInterface(zyk::ids::kInterface, &raw), HResult::Ok);
    // queryInterface hands out a reference that already belongs to the caller. adopt takes it
    // over; adding another would keep the control alive after the test.
    const LateBound control(Ref<IDispatch>::adopt(static_cast<IDispatch*>(raw)));
    EXPECT_EQ(control.idOfName(QStringLiteral("ScrollType")), id::kScrollType);
    EXPECT_EQ(control.property(id::kScrollType).toInt32(), zyk::ids::zykScrollup);

    const auto points = object.query<IConnectionPointContainer>();
    ASSERT_TRUE(points);
    IConnectionPoint* found = nullptr;
    ASSERT_EQ(points->findConnectionPoint(zyk::ids::kEvents, &found), HResult::Ok);
    // Owned by the caller as well, so it is adopted and not counted again.
    const auto source = Ref<IConnectionPoint>::adopt(found);
    EventSink sink;
    std::uint32_t cookie = 0;
    ASSERT_EQ(source->advise(&sink, &cookie), HResult::Ok);
    control.call(id::kStartScroll);
    control.call(id::kStopScroll);
    EXPECT_EQ(sink.heard, (std::vector<DispId>{id::kOnStart, id::kOnStop}));
    // Has to happen before the test ends: sink is declared after source and is destroyed first,
    // and the source must not be left holding a pointer to it.
    EXPECT_EQ(source->unadvise(cookie), HResult::Ok);

    // The control raises the events but is no sink of them itself.
    EXPECT_EQ(points->findConnectionPoint(zyk::ids::kInterface, &found), HResult::NoConnection);
    // found still held the earlier connection point, so this shows that a failed search clears the
    // out pointer.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(object->queryInterface(zyk::ids::kEvents, &raw), HResult::NoInterface);
}

TEST_F(Properties, NamesAreMatchedWithoutRegardToCase) {
    OleControlSite& site = place();
    EXPECT_EQ(site.idOfName(QStringLiteral("scrolling")), id::kScrolling);
    EXPECT_EQ(site.idOfName(QStringLiteral("LOADTEXTFROMFILE")), id::kLoadTextFromFile);
    // -512 is the standard OLE dispatch id for a font property; the control uses it in place of a
    // number from its own range.
    EXPECT_EQ(site.idOfName(QStringLiteral("Font")), -512);
}

}  // namespace
}  // namespace scrollertest
