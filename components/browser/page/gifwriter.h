#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <optional>
#include <vector>

// A GIF89a writer for build-time animations over giflib: one global palette
// of at most 256 colours, full-size frames, looping forever. Qt reads GIF but
// cannot write it.
class GifWriter {
public:
    GifWriter(QSize size, QList<QRgb> palette);

    // Appends a frame shown for `delayCentiseconds`. Every pixel must be one
    // of the palette's colours; returns the first that is not, if any.
    std::optional<QRgb> addFrame(const QImage& frame, int delayCentiseconds);

    // The whole file: header, palette, loop block, frames and trailer.
    // Throws std::runtime_error with giflib's reason when giflib fails.
    QByteArray finish() const;

private:
    struct Frame {
        QByteArray indices;  // one palette index a pixel, row by row
        int delayCentiseconds;
    };
    QSize size_;
    QList<QRgb> palette_;
    int codeSize_;  // bits per palette index, at least 2
    std::vector<Frame> frames_;
};
