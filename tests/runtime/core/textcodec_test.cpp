#include <formsrt/core/textcodec.h>

#include <gtest/gtest.h>

TEST(TextCodecTest, Utf8WithAndWithoutMark) {
    EXPECT_EQ(formsrt::decodeText("caf\xC3\xA9\r\n"), QString::fromUtf8("café\r\n"));
    EXPECT_EQ(formsrt::decodeText("\xEF\xBB\xBFhi"), "hi");
    // Only the first mark is dropped; a second one is the character U+FEFF.
    EXPECT_EQ(formsrt::decodeText("\xEF\xBB\xBF\xEF\xBB\xBF"
                                  "A"),
              QStringLiteral("\uFEFFA"));
}

TEST(TextCodecTest, InvalidUtf8IsWindows1252) {
    EXPECT_EQ(formsrt::decodeText("caf\xE9 \x80 \x96"), QString::fromUtf8("café € –"));
    EXPECT_EQ(formsrt::decodeText("\x81\x9D"), QString(QChar(0x81)) + QChar(0x9D));
}
