#include "songtext.h"

#include <cmath>

namespace tambrel {

namespace {
// At least two places, a zero ahead of a single digit; nothing below 1 shows
// as "00".
void appendTwoPlaces(QString& text, std::int16_t value) {
    if (value >= 100) {
        text += QString::number(value);
        return;
    }
    const int shown = value >= 1 ? value : 0;
    text += QChar(u'0' + shown / 10);
    text += QChar(u'0' + shown % 10);
}
}  // namespace

QString FormatTime(std::int32_t milliseconds) {
    // Rounded once as a whole, so the fields never carry a rounding of their own.
    const auto seconds = static_cast<std::int32_t>(std::nearbyint(milliseconds / 1000.0));
    const auto hours = static_cast<std::int16_t>(seconds / 3600);
    const std::int32_t rest = seconds % 3600;
    const auto minutes = static_cast<std::int16_t>(rest / 60);
    const auto secs = static_cast<std::int16_t>(rest % 60);

    // Built in one piece: this runs on every status update of a playing file.
    QString text;
    text.reserve(16);
    if (hours > 0) {
        text += QString::number(hours);
        text += QLatin1Char(':');
    }
    appendTwoPlaces(text, minutes);
    text += QLatin1Char(':');
    appendTwoPlaces(text, secs);
    return text;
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
