#include "songtext.h"

#include <charconv>
#include <cmath>

namespace tambrel {

namespace {
// Two places for a field below 60, a zero ahead of a single digit; nothing
// below 1 shows as "00".
char16_t* putTwoPlaces(char16_t* out, std::int16_t value) {
    const int shown = value >= 1 ? value : 0;
    *out++ = static_cast<char16_t>(u'0' + shown / 10);
    *out++ = static_cast<char16_t>(u'0' + shown % 10);
    return out;
}
}  // namespace

QString FormatTime(std::int32_t milliseconds) {
    // Rounded once as a whole, so the fields never carry a rounding of their own.
    const auto seconds = static_cast<std::int32_t>(std::nearbyint(milliseconds / 1000.0));
    const auto hours = static_cast<std::int16_t>(seconds / 3600);
    const std::int32_t rest = seconds % 3600;
    const auto minutes = static_cast<std::int16_t>(rest / 60);
    const auto secs = static_cast<std::int16_t>(rest % 60);

    // Built in place, one string made at the end: this runs on every status
    // update of a playing file.
    char16_t text[16];
    char16_t* end = text;
    if (hours > 0) {
        char digits[8];
        const char* last = std::to_chars(digits, digits + sizeof digits, hours).ptr;
        for (const char* c = digits; c != last; ++c)
            *end++ = static_cast<char16_t>(*c);
        *end++ = u':';
    }
    end = putTwoPlaces(end, minutes);
    *end++ = u':';
    end = putTwoPlaces(end, secs);
    return QStringView(text, end).toString();
}

QString GetSongTitle(const QString& SongFile) {
    const qsizetype n = SongFile.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const QChar first = SongFile.at(n - i);
        if (first == QLatin1Char('\\') || first == QLatin1Char('/')) {
            // The tail is the separator and i - 1 characters after it.
            const qsizetype length = i - 5;
            return length > 0 ? SongFile.mid(n - i + 1, length) : QString();
        }
    }
    return {};
}

}  // namespace tambrel
