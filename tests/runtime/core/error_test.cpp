#include <formsrt/core/error.h>

#include <gtest/gtest.h>
#include <string>

using formsrt::ErrorNumber;
using formsrt::errorText;
using formsrt::RuntimeError;

namespace {

const std::string kNoStandardText = "Application-defined or object-defined error";

struct Listed {
    ErrorNumber name;
    int number;
    const char* text;
};
constexpr Listed kListed[] = {
#define LISTED(name, number, text) {ErrorNumber::name, number, text},
    FORMSRT_ERROR_NUMBERS(LISTED)
#undef LISTED
};

}  // namespace

// The enum and the texts come from one list: raising a name gives its
// number and the text listed beside it, and one listed without a text gives
// the text of an unknown number.
TEST(ErrorTest, EveryListedNameRaisesItsNumberWithItsText) {
    for (const Listed& l : kListed) {
        const std::string text = l.text ? l.text : kNoStandardText;
        EXPECT_EQ(static_cast<int>(l.name), l.number);
        EXPECT_EQ(errorText(l.number).toStdString(), text) << l.number;
        const RuntimeError e(l.name, QStringLiteral("Here"));
        EXPECT_EQ(e.number(), l.number);
        EXPECT_EQ(e.description().toStdString(), text) << l.number;
        EXPECT_EQ(e.source(), QStringLiteral("Here"));
        EXPECT_NE(std::string(e.what()).find("(error " + std::to_string(l.number) + ")"),
                  std::string::npos)
            << e.what();
    }
}

// The texts that reach the user in messages, as the platform words them.
TEST(ErrorTest, StandardTexts) {
    const struct {
        int number;
        std::string text;
    } cases[] = {
        {6, "Overflow"},
        {13, "Type mismatch"},
        {53, "File not found"},
        {75, "Path/File access error"},
        {91, "Object variable or With block variable not set"},
        {380, "Invalid property value"},
        {438, "Object doesn't support this property or method"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {51, kNoStandardText},
        {0, kNoStandardText},
        {1000, kNoStandardText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.number).toStdString(), c.text) << c.number;
}
