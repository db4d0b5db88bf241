// Found by fuzz_textcodec: a UTF-8 file whose byte-order mark is followed by
// the character U+FEFF loses that character too; only the mark is dropped.

#include <gtest/gtest.h>

#include "core/textcodec.h"

TEST(TextCodecFinding, OnlyTheFirstByteOrderMarkIsDropped) {
    EXPECT_EQ(formsrt::decodeText("\xEF\xBB\xBF\xEF\xBB\xBF"
                                  "A"),
              QStringLiteral("\uFEFFA"));
}
