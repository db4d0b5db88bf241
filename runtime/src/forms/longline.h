#pragma once
// Qt measures text in 26.6 fixed point, which overflows past 2^25 pixels: a
// line of megabytes measured whole comes out negative. Such a line is
// measured in stretches instead, their advances summed in double precision.

#include <QFontMetricsF>
#include <QStringView>
#include <algorithm>

namespace formsrt::longline {

// Whether line might reach past what Qt can measure whole.
inline bool pastMeasure(const QFontMetricsF& metrics, QStringView line) {
    constexpr qreal kMeasurable = 1 << 25;
    return static_cast<qreal>(line.size()) * metrics.maxWidth() >= kMeasurable;
}

// line's advance, measured whole where Qt can, else in stretches cut after
// a space (no pair of letters is parted).
inline qreal advance(const QFontMetricsF& metrics, QStringView line) {
    if (!pastMeasure(metrics, line))
        return metrics.horizontalAdvance(line.toString());
    constexpr qsizetype kStretch = 4096;
    qreal sum = 0;
    for (qsizetype from = 0; from < line.size();) {
        qsizetype to = std::min(line.size(), from + kStretch);
        for (qsizetype i = to; to < line.size() && i > from + 1; --i) {
            if (line[i - 1].isSpace()) {
                to = i;
                break;
            }
        }
        sum += metrics.horizontalAdvance(line.sliced(from, to - from).toString());
        from = to;
    }
    return sum;
}

}  // namespace formsrt::longline
