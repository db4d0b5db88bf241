#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <optional>

// A minimal GIF89a writer for build-time animations: one global palette of at
// most 256 colours, full-size frames, LZW-compressed, looping forever. Qt
// reads GIF but cannot write it.
class GifWriter {
public:
    GifWriter(QSize size, QList<QRgb> palette);

    // Appends a frame shown for `delayCentiseconds`. Every pixel must be one
    // of the palette's colours; returns the first that is not, if any.
    std::optional<QRgb> addFrame(const QImage& frame, int delayCentiseconds);

    // The whole file: header, palette, loop block, frames and trailer.
    QByteArray finish() const;

private:
    QSize size_;
    QList<QRgb> palette_;
    int codeSize_;  // LZW minimum code size: bits per palette index, at least 2
    QByteArray frames_;
};
