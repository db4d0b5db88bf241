// Draws the animation of the page "ondulet.html": black bars of a sound wave
// on a yellow field in a green frame, crossed by green centre lines, as in the
// program's icon. Writes it as a looping GIF to the path given.
#include "gifwriter.h"

#include <stdexcept>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <cstdio>

namespace {

// The part of the browser that shows inside its picture box is 65 x 81 pixels.
constexpr int kWidth = 65;
constexpr int kHeight = 81;
constexpr int kFrames = 12;
constexpr int kDelayCentiseconds = 10;
constexpr int kBars = 10;
constexpr int kBarWidth = 4;
constexpr int kBarStep = 6;
constexpr int kFrameLine = 2;

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kYellow = qRgb(255, 255, 0);

QImage drawFrame(int frame) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kGreen);
    QPainter p(&image);
    p.fillRect(kFrameLine, kFrameLine, kWidth - 2 * kFrameLine, kHeight - 2 * kFrameLine,
               QColor(kYellow));

    const int middle = kHeight / 2;
    const int room = middle - kFrameLine - 2;
    const int firstBar = (kWidth - (kBars - 1) * kBarStep - kBarWidth) / 2;
    const double phase = 2.0 * M_PI * frame / kFrames;
    for (int bar = 0; bar < kBars; ++bar) {
        // A travelling wave under a fixed envelope: tall in the middle,
        // short at the ends, so it reads as sound rather than a bar chart.
        const double envelope = 0.35 + 0.65 * qSin(M_PI * (bar + 0.5) / kBars);
        const double swing = 0.5 + 0.5 * qSin(phase - bar * 0.9);
        const int half = 2 + qRound((room - 2) * envelope * swing);
        p.fillRect(firstBar + bar * kBarStep, middle - half, kBarWidth, 2 * half + 1,
                   QColor(kBlack));
    }
    // The centre lines cross over the bars, as in the icon.
    p.fillRect(kFrameLine, middle, kWidth - 2 * kFrameLine, 1, QColor(kGreen));
    p.fillRect(kWidth / 2, kFrameLine, 1, kHeight - 2 * kFrameLine, QColor(kGreen));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.gif>\n", argv[0]);
        return 2;
    }
    GifWriter gif(QSize(kWidth, kHeight), {kBlack, kGreen, kYellow});
    for (int frame = 0; frame < kFrames; ++frame) {
        if (const auto stray = gif.addFrame(drawFrame(frame), kDelayCentiseconds)) {
            std::fprintf(stderr, "frame %d holds the colour #%06x, which is not in the palette\n",
                         frame, unsigned(*stray & 0xffffff));
            return 1;
        }
    }
    QByteArray bytes;
    try {
        bytes = gif.finish();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "cannot encode %s: %s\n", argv[1], e.what());
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
