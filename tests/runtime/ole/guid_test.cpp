// The binary interface's header compiles on its own (included first), and
// identities parse and print in the braced form.
#include <formsrt/ole/abi/interfaces.h>

#include <gtest/gtest.h>

namespace {

using formsrt::ole::Guid;

// The first three groups become the numbers data1 to data3, and the last two fill the eight bytes
// of data4 in written order, from 0x8C to 0x5D. Parsing the printed text again must give an equal
// value.
TEST(Guid, PrintsWhatItParsedInUpperCase) {
    const auto g = Guid::parse(QStringLiteral("{3b7c1d20-5e4f-4a6b-8c9d-0e1f2a3b4c5d}"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->data1, 0x3B7C1D20u);
    EXPECT_EQ(g->data2, 0x5E4Fu);
    EXPECT_EQ(g->data3, 0x4A6Bu);
    EXPECT_EQ(g->data4[0], 0x8C);
    EXPECT_EQ(g->data4[7], 0x5D);
    EXPECT_EQ(g->toString(), QStringLiteral("{3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5D}"));
    EXPECT_EQ(Guid::parse(g->toString()), g);
}

TEST(Guid, LiteralIsTheParsedValue) {
    // Being constexpr, the literal is worked out at compile time, so this also checks it against
    // the run-time parser.
    constexpr Guid literal = Guid::literal("{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(literal, formsrt::ole::IDispatch::iid);
    EXPECT_EQ(Guid::parse(std::string_view("{00020400-0000-0000-c000-000000000046}")), literal);
}

class GuidMalformed : public testing::TestWithParam<const char*> {};

TEST_P(GuidMalformed, IsRefused) {
    EXPECT_FALSE(Guid::parse(QString::fromLatin1(GetParam())).has_value());
}

// In order: empty text, no braces, one digit short, one digit too many, a wrong separator, a
// letter beyond F, and parentheses for braces.
INSTANTIATE_TEST_SUITE_P(Texts, GuidMalformed,
                         testing::Values("", "3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5D",
                                         "{3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5}",
                                         "{3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5DD}",
                                         "{3B7C1D20+5E4F-4A6B-8C9D-0E1F2A3B4C5D}",
                                         "{3B7C1D2G-5E4F-4A6B-8C9D-0E1F2A3B4C5D}",
                                         "(3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5D)"));

}  // namespace
