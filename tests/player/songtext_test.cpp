/*
 * Checks two text helpers of the player against tables: the clock text made from a count of
 * milliseconds, and the title cut out of a file path. A row holds an input and the exact text
 * expected for it, and a failure prints the input, so a new case needs only a new row.
 */
#include "songtext.h"

#include <gtest/gtest.h>

#include <limits>

using tambrel::FormatTime;
using tambrel::GetSongTitle;

// Rounding to whole seconds comes before the split into minutes and hours: 59500 ms is 59.5 s, a
// tie that goes to the even 60 and so reads 01:00.
TEST(FormatTimeTest, ClockTextRoundedOnceHalfToEven) {
    const struct {
        std::int32_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00"},           {499, "00:00"},
        {500, "00:00"},         {501, "00:01"},
        {1500, "00:02"},        {2500, "00:02"},
        {9500, "00:10"},        {59499, "00:59"},
        {59500, "01:00"},       {61000, "01:01"},
        {65000, "01:05"},       {207000, "03:27"},
        {600000, "10:00"},      {3599499, "59:59"},
        {3599500, "1:00:00"},   {3600500, "1:00:00"},
        {3601500, "1:00:02"},   {3661000, "1:01:01"},
        {36000000, "10:00:00"}, {std::numeric_limits<std::int32_t>::max(), "596:31:24"},
        {-1, "00:00"},          {-5000, "00:00"},
        {-3600000, "00:00"},    {std::numeric_limits<std::int32_t>::min(), "00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTime(c.ms).toStdString(), c.text) << c.ms;
    }
}

// The four characters go whatever they are, so song.wave leaves "song." with its dot, and a path
// without a separator has no title at all.
TEST(GetSongTitleTest, TextAfterLastSeparatorLessFourCharacters) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Music\\song.wav", "song"},
        {"C:\\Music\\My Song.WAV", "My Song"},
        {"C:\\Music\\song.wave", "song."},
        {"C:\\a.wav", "a"},
        {"C:\\abcd", ""},
        {"song.wav", ""},
        {"", ""},
        // Both separators count on this system.
        {"C:/music/song.wav", "song"},
        {"/home/a/My Song.wav", "My Song"},
        {"/home/a\\mixed/last.wav", "last"},
        // A last segment shorter than four characters leaves nothing.
        {"C:\\abc", ""},
        {"/music/", ""},
        {"/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSongTitle(QString::fromUtf8(c.path)).toStdString(), c.title) << c.path;
    }
}

TEST(GetSongTitleTest, LeavesItsArgumentUnchangedAndHandlesLongPaths) {
    const QString path = QStringLiteral("/") + QString(40000, QLatin1Char('x')) + ".wav";
    const QString copy = path;
    // The last segment has 40004 characters, and four go with the extension.
    EXPECT_EQ(GetSongTitle(path).size(), 40000);
    EXPECT_EQ(path, copy);
}
