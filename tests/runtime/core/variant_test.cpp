/*
 * Pins how a variant converts to integers, booleans, text and objects, and when two variants are
 * equal. A conversion that cannot be done raises a runtime error with a number, which errorOf
 * turns into a plain result, so that good and bad inputs can stand in one table.
 */
#include <formsrt/core/variant.h>

#include <gtest/gtest.h>

#include <functional>

#include <formsrt/core/error.h>
#include <formsrt/core/font.h>

using formsrt::RuntimeError;
using formsrt::Variant;

namespace {

// Gives 0 when nothing is thrown. An exception of another type passes through and fails the test.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

struct IntCase {
    Variant in;
    int value;
    int error = 0;  // the error number the conversion must raise, or 0
};

TEST(VariantTest, ToInt16RoundsHalfToEvenAndOverflows) {
    // Rounding comes before the range check: 32767.5 ties to the even 32768 and overflows with
    // error 6, while -32768.5 ties to -32768 and still fits. Text that is no number is a type
    // mismatch, 13, and null gives 94.
    const IntCase cases[] = {
        {Variant(0.5), 0},
        {Variant(1.5), 2},
        {Variant(2.5), 2},
        {Variant(-2.5), -2},
        {Variant(97.5f), 98},
        {Variant(100.5), 100},
        {Variant(32767.4), 32767},
        {Variant(32767.5), 0, 6},
        {Variant(-32768.5), -32768},
        {Variant(-32769.0), 0, 6},
        {Variant("30"), 30},
        {Variant(" 2.5 "), 2},
        {Variant("abc"), 0, 13},
        {Variant(""), 0, 13},
        {Variant("&HFF"), 255},
        {Variant(), 0},
        {Variant::fromBool(true), -1},
        {Variant::null(), 0, 94},
        {Variant(std::int32_t(40000)), 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.typeName().toStdString() + " " +
                     (c.in.type() == Variant::Type::String ? c.in.toString().toStdString() : ""));
        if (c.error) {
            EXPECT_EQ(errorOf([&] { c.in.toInt16(); }), c.error);
        } else {
            EXPECT_EQ(c.in.toInt16(), c.value);
        }
    }
}

TEST(VariantTest, ToInt32RangeAndRounding) {
    EXPECT_EQ(Variant(2147483647.4).toInt32(), 2147483647);
    // The tie goes to the even 2147483648, one past the largest value.
    EXPECT_EQ(errorOf([] { Variant(2147483647.5).toInt32(); }), 6);
    EXPECT_EQ(Variant(-2147483648.0).toInt32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(errorOf([] { Variant(-2147483649.0).toInt32(); }), 6);
    // Hexadecimal text is taken as a bit pattern, so a set top bit gives a negative number and no
    // overflow.
    EXPECT_EQ(Variant("&H8000000F").toInt32(), static_cast<std::int32_t>(0x8000000F));
    // Too large even for a double, so it counts as text that is no number, 13, and not as an
    // overflow, 6.
    EXPECT_EQ(errorOf([] { Variant("1e400").toInt32(); }), 13);
}

TEST(VariantTest, BooleansAreMinusOneAndAnyNonZeroIsTrue) {
    EXPECT_EQ(Variant::fromBool(true).toInt32(), -1);
    EXPECT_EQ(Variant::fromBool(false).toInt32(), 0);
    EXPECT_TRUE(Variant(std::int16_t(5)).toBool());
    EXPECT_TRUE(Variant(0.25).toBool());
    EXPECT_FALSE(Variant(std::int32_t(0)).toBool());
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_EQ(Variant::fromBool(true).toString(), "True");
}

TEST(VariantTest, NumericEqualityAcrossTypes) {
    EXPECT_EQ(Variant::fromBool(false), Variant(std::int16_t(0)));
    EXPECT_EQ(Variant(std::int32_t(1)), Variant(std::int16_t(1)));
    EXPECT_EQ(Variant::fromBool(true), Variant(std::int16_t(-1)));
    // An empty variant equals both zero and empty text, but null does not equal empty.
    EXPECT_EQ(Variant(), Variant(std::int16_t(0)));
    EXPECT_EQ(Variant(), Variant(""));
    EXPECT_FALSE(Variant("30") == Variant(std::int16_t(30)));  // text stays text
    EXPECT_FALSE(Variant("Quillane") == Variant("quillane"));
    EXPECT_FALSE(Variant::null() == Variant());
}

// The second font differs from the first only in the case of its name and is equal; the third
// lacks the italic and is not.
TEST(VariantTest, FontObjectsCompareByDescription) {
    auto a = formsrt::Font::create({.name = "Digiface", .size = 15.75, .italic = true});
    auto b = formsrt::Font::create({.name = "digiface", .size = 15.75, .italic = true});
    auto c = formsrt::Font::create({.name = "Digiface", .size = 15.75});
    EXPECT_EQ(Variant(std::shared_ptr<formsrt::Object>(a)),
              Variant(std::shared_ptr<formsrt::Object>(b)));
    EXPECT_FALSE(Variant(std::shared_ptr<formsrt::Object>(a)) ==
                 Variant(std::shared_ptr<formsrt::Object>(c)));
    // Asking a number for an object is its own error, 424, not a type mismatch.
    EXPECT_EQ(errorOf([] { Variant(std::int16_t(1)).toObject(); }), 424);
}

}  // namespace
