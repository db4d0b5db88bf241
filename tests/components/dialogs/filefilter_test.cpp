/*
 * Checks the two steps from a filter text to Qt's form: parseFilter() turns fields separated by |
 * into file types, and qtNameFilter() turns one file type into an entry for a Qt file dialog. Each
 * table row makes one run of the parsing test. The error and the whole list are compared, so the
 * BadFilter rows also demand that no file type is kept.
 */
#include <tambrel/dialogs/filefilter.h>

#include <gtest/gtest.h>

using tambrel::dialogs::DialogError;
using tambrel::dialogs::FileFilter;
using tambrel::dialogs::parseFilter;
using tambrel::dialogs::qtNameFilter;

namespace {

struct FilterCase {
    const char* text;
    DialogError error;
    std::vector<FileFilter> filters;
};

class FileFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTest, SplitsIntoFileTypes) {
    const FilterCase& c = GetParam();
    const auto parsed = parseFilter(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.filters, c.filters);
}

// The last | is optional, and *.* becomes *. One bad pair spoils the whole text: Other has no
// pattern, so the valid WaveAudio pair before it is dropped too.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileFilterTest,
    testing::Values(FilterCase{"WaveAudio (*.wav)|*.wav|",
                               DialogError::None,
                               {{"WaveAudio (*.wav)", {"*.wav"}}}},
                    FilterCase{"WaveAudio (*.wav)|*.wav",
                               DialogError::None,
                               {{"WaveAudio (*.wav)", {"*.wav"}}}},
                    FilterCase{"Sound|*.wav; *.aiff|All files|*.*|",
                               DialogError::None,
                               {{"Sound", {"*.wav", "*.aiff"}}, {"All files", {"*"}}}},
                    FilterCase{"|*.wav|", DialogError::None, {{"", {"*.wav"}}}},
                    FilterCase{"", DialogError::None, {}},
                    FilterCase{"WaveAudio (*.wav)", DialogError::BadFilter, {}},
                    FilterCase{"WaveAudio|*.wav|Other||", DialogError::BadFilter, {}},
                    FilterCase{"WaveAudio| ; |", DialogError::BadFilter, {}}));

// An empty description is replaced by the patterns; one that already shows them still gets them
// appended.
TEST(QtNameFilter, PutsThePatternsInParentheses) {
    EXPECT_EQ(qtNameFilter({"WaveAudio (*.wav)", {"*.wav"}}), "WaveAudio (*.wav) (*.wav)");
    EXPECT_EQ(qtNameFilter({"Sound", {"*.wav", "*.aiff"}}), "Sound (*.wav *.aiff)");
    EXPECT_EQ(qtNameFilter({"", {"*.wav"}}), "*.wav (*.wav)");
}

}  // namespace
