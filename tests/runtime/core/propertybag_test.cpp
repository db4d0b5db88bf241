/*
 * Exercises the property bag both as an ordered store of named values and as text that is written
 * out and parsed back. The store tests cover name matching, defaults that are not stored, and
 * fonts kept by value. The text tests cover round trips, and require error 321 for malformed or
 * oversized input. Memory use is measured in a forked child with a bounded address space, so the
 * bound does not touch the test process.
 */
#include <formsrt/core/propertybag.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <functional>

#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/core/settingsfile.h>

using formsrt::Font;
using formsrt::PropertyBag;
using formsrt::Variant;

namespace {

// The variant takes objects as shared pointers to Object, so the font is cast up here; the tests
// cast back down when they need the font itself.
Variant fontVariant(Font::Description d) {
    return Variant(std::static_pointer_cast<formsrt::Object>(Font::create(std::move(d))));
}

TEST(PropertyBagTest, NamesMatchWithoutRegardToCaseAndKeepOrder) {
    PropertyBag bag;
    bag.set("_extentx", std::int32_t(8255));
    bag.set("text", QString());
    bag.set("scrolltype", std::int32_t(3));
    EXPECT_EQ(bag.read("ScrollType", std::int16_t(1)).toInt32(), 3);
    // A missing name gives the caller's default with its own type, here a 16-bit integer.
    EXPECT_EQ(bag.read("Missing", std::int16_t(50)).type(), Variant::Type::Int16);
    bag.set("SCROLLTYPE", std::int32_t(4));
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_EQ(bag.entries()[2].first, "scrolltype");  // place and spelling kept
    EXPECT_EQ(bag.entries()[2].second.toInt32(), 4);
}

TEST(PropertyBagTest, WriteStoresNothingWhenEqualToDefault) {
    struct Case {
        Variant value;
        Variant def;
        bool stored;
    };
    // Equality here is the variant's own: a 32-bit 50 equals a 16-bit 50, and font names differ
    // only by case. An empty text differs from a non-empty default and has to be stored, or
    // reading it back would give the default.
    const Case cases[] = {
        {Variant::fromBool(false), Variant(std::int16_t(0)), false},
        {Variant(std::int32_t(1)), Variant(std::int16_t(1)), false},
        {Variant(std::int32_t(50)), Variant(std::int16_t(50)), false},
        {Variant::fromBool(true), Variant::fromBool(true), false},
        {Variant(std::int16_t(0)), Variant(std::int16_t(2)), true},
        {Variant("30"), Variant(std::int16_t(25)), true},
        {Variant("Quillane Scroller"), Variant("Quillane Scroller"), false},
        {Variant(""), Variant("Quillane Scroller"), true},
        {fontVariant({.name = "Arial"}), fontVariant({.name = "arial"}), false},
        {fontVariant({.name = "Arial", .italic = true}), fontVariant({.name = "Arial"}), true},
    };
    for (const auto& c : cases) {
        // A fresh bag for each row, since the rows share one name.
        PropertyBag bag;
        bag.write("Entry", c.value, c.def);
        EXPECT_EQ(bag.contains("entry"), c.stored) << c.value.typeName().toStdString();
    }
}

TEST(PropertyBagTest, TextFormRoundTripsEveryType) {
    PropertyBag bag;
    bag.set("_extentx", std::int32_t(8255));
    // An entry takes one line of the text form, so quotes, line breaks and backslashes must
    // survive being escaped.
    bag.set("text", QString("a \"quoted\"\r\nline\\"));
    bag.set("alignment", std::int16_t(0));
    bag.set("amount", 2.5);
    bag.set("single", 97.5f);
    bag.set("flag", Variant::fromBool(true));
    bag.set("empty", Variant());
    bag.set("nothing", Variant(std::shared_ptr<formsrt::Object>()));
    bag.set("font",
            fontVariant({.name = "Digiface", .size = 15.75, .weight = 400, .italic = true}));
    const PropertyBag back = PropertyBag::parse(bag.serialize());
    ASSERT_EQ(back.size(), bag.size());
    for (std::size_t i = 0; i < bag.size(); ++i) {
        EXPECT_EQ(back.entries()[i].first, bag.entries()[i].first);
        // The type is compared by itself because equality crosses numeric types: a 16-bit 0 that
        // came back as a 32-bit 0 would still pass the next check.
        EXPECT_EQ(back.entries()[i].second.type(), bag.entries()[i].second.type());
        EXPECT_EQ(back.entries()[i].second, bag.entries()[i].second)
            << bag.entries()[i].first.toStdString();
    }
}

TEST(PropertyBagTest, AFontIsKeptByValue) {
    const auto given = Font::create({.name = "Digiface", .size = 15.75});
    PropertyBag bag;
    bag.set("font", Variant(std::static_pointer_cast<formsrt::Object>(given)));
    // The copy is taken after this change, so a bag that shared the object would show bold in both
    // bags.
    given->setBold(true);  // the giver's object is not the bag's
    const PropertyBag copy = bag;
    // Every way a font comes out of a bag, and the bag's copy.
    const std::function<Variant()> readings[] = {
        [&] { return bag.read("Font", {}); },
        [&] { return bag.entries()[0].second; },
        [&] { return copy.read("font", {}); },
    };
    for (const auto& reading : readings) {
        // The cast gives null if the value is an object of another class, which the next line
        // catches.
        const auto font = std::dynamic_pointer_cast<Font>(reading().toObject());
        ASSERT_TRUE(font);
        EXPECT_NE(font.get(), given.get());
        EXPECT_FALSE(font->bold());
        EXPECT_EQ(font->name(), "Digiface");
        font->setItalic(true);  // a reader's change stays with the reader
    }
    // A second loop, after each way of reading has had its font changed, so a change leaking from
    // one way into another shows up too.
    for (const auto& reading : readings) {
        const auto font = std::dynamic_pointer_cast<Font>(reading().toObject());
        EXPECT_FALSE(font->italic());
    }
    // The weight is still 400 and there is no italic mark: neither the giver's nor a reader's
    // change reached the text.
    EXPECT_EQ(bag.serialize(), "font = Font \"Digiface\" 15.75 400 charset=0\n");
}

TEST(PropertyBagTest, AnObjectThatIsNoFontIsRefusedRatherThanLost) {
    PropertyBag bag;
    // Storing a plain object is accepted; it is only the writing that refuses it, with a type
    // mismatch.
    bag.set("other", Variant(std::make_shared<formsrt::Object>()));
    try {
        bag.serialize();
        ADD_FAILURE() << "written";
    } catch (const formsrt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(PropertyBagTest, MalformedTextIsAnErrorNamingTheLine) {
    // Among these, 40000 is beyond a 16-bit Integer, the first Font lacks its size and weight, and
    // the last has a negative size.
    const char* inputs[] = {
        "text String \"no equals\"", "a = Long twelve",       "a = Integer 40000",
        "a = String \"open",         "a = Font \"x\"",        "a = Weird 1",
        "a = Boolean Maybe",         "a = String \"x\" tail", "a = Font \"x\" -1 400",
    };
    for (const char* in : inputs) {
        try {
            PropertyBag::parse(QByteArray("# header\n") + in);
            ADD_FAILURE() << "accepted: " << in;
        } catch (const formsrt::RuntimeError& e) {
            EXPECT_EQ(e.number(), 321) << in;
            EXPECT_TRUE(e.description().contains("line 2")) << e.description().toStdString();
        }
    }
}

// n lines made of prefix, the line's number and suffix.
QByteArray lines(int n, const QByteArray& prefix, const QByteArray& suffix) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += prefix + QByteArray::number(i) + suffix + '\n';
    return out;
}

// Parses text in a child process whose address space may grow by at most
// headroom bytes; true when it parsed to the expected number of entries.
bool parsesWithin(const QByteArray& text, long headroom, std::size_t entries) {
    // The limit has to be set in a child because a lowered bound would stay with the process and
    // starve the tests that follow.
    const pid_t child = fork();
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first number in statm is the whole address space in pages, so the bound is what the
        // child already has plus headroom.
        const rlim_t limit = rlim_t(pages * sysconf(_SC_PAGESIZE) + headroom);
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_AS, &bound);
        try {
            // _exit leaves at once, without running the exit handlers or flushing the output
            // buffers copied from the parent. The codes are 0 for the expected count, 1 for
            // another count and 2 for an exception.
            _exit(PropertyBag::parse(text).size() == entries ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal did not exit normally and counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PropertyBagTest, LargeTextsParseInMemoryLinearInTheirSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any bound";
#endif
    struct Case {
        const char* what;
        QByteArray text;
        std::size_t entries;
    };
    // Replacing each pair of marks with a mark and a line break keeps the size and gives five
    // million comment lines.
    const Case cases[] = {
        {"10 MB of comment lines", QByteArray(10'000'000, '#').replace("##", "#\n"), 0},
        {"a 10 MB text", "Text = String \"" + QByteArray(10'000'000, 'x') + "\"\n", 1},
    };
    // Eight times the text, about 80 MB for 10 MB, is the headroom; storage that costs much more
    // per line or character would not fit.
    for (const Case& c : cases)
        EXPECT_TRUE(parsesWithin(c.text, 8 * c.text.size(), c.entries)) << c.what;
}

TEST(PropertyBagTest, ManyEntriesAndRepeatedNamesParseToTheLastValueInTheFirstPlace) {
    const int n = 300'000;
    // The second half repeats each name in capitals, so 600,000 lines leave 300,000 entries with
    // the first spelling and the second value. Comparing each name with all earlier ones would
    // take some 90 billion comparisons.
    const PropertyBag bag =
        PropertyBag::parse(lines(n, "Entry", " = Long 1") + lines(n, "ENTRY", " = Long 2"));
    ASSERT_EQ(bag.size(), std::size_t(n));
    for (const int i : {0, n / 2, n - 1}) {
        EXPECT_EQ(bag.entries()[std::size_t(i)].first, "Entry" + QString::number(i));
        EXPECT_EQ(bag.read("entry" + QString::number(i), {}).toInt32(), 2);
    }
}

TEST(PropertyBagTest, ATextBeyondTheLimitIsRefusedNamingItsSize) {
    // The replacement keeps the length, so the text is exactly one byte over the limit.
    const QByteArray text = QByteArray(formsrt::kMaxSettingsSize, '#').replace("##", "#\n") + "x";
    try {
        PropertyBag::parse(text);
        ADD_FAILURE() << "accepted";
    } catch (const formsrt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 321);
        EXPECT_TRUE(e.description().contains(QString::number(text.size())))
            << e.description().toStdString();
    }
}

}  // namespace
