#include "songtext.h"

#include <cmath>

namespace tambrel {

namespace {
QString twoPlaceField(std::int16_t value) {
    if (value >= 10)
        return QString::number(value);
    if (value >= 1)
        return QLatin1Char('0') + QString::number(value);
    return QStringLiteral("00");
}
}  // namespace

QString FormatTime(std::int32_t milliseconds) {
    // Rounded once as a whole, so the fields never carry a rounding of their own.
    const auto seconds = static_cast<std::int32_t>(std::nearbyint(milliseconds / 1000.0));
    const auto hours = static_cast<std::int16_t>(seconds / 3600);
    const std::int32_t rest = seconds % 3600;
    const auto minutes = static_cast<std::int16_t>(rest / 60);
    const auto secs = static_cast<std::int16_t>(rest % 60);

    QString text;
    if (hours > 0)
        text = QString::number(hours) + QLatin1Char(':');
    return text + twoPlaceField(minutes) + QLatin1Char(':') + twoPlaceField(secs);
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
