#include "shiftedimages.h"

#include <QPainter>
#include <QTransform>
#include <climits>

namespace zyk {

namespace {

// The raster engine rounds a pure translation to whole pixels; a scale a
// hair off 1 (3e-5 px over 300 px) takes it to the bilinear path, which is
// what places the text between pixels.
constexpr qreal kNotQuiteOne = 1.0000001;

QTransform placement(const QPointF& shift) {
    return {kNotQuiteOne, 0, 0, kNotQuiteOne, shift.x(), shift.y()};
}

// The bilinear fetch works in 16.16 fixed point: a row drawn from column
// from is sampled first at the centre of that pixel mapped back into the
// image (the transform nudged by 1/65536, as the engine rounds), then one
// step further per column; a pixel depends only on where it is sampled, to
// 1/256 of a pixel. It fetches a row in pieces of at least kWidestPiece
// pixels, each sampled afresh from its first pixel, so the model holds for
// a part no wider than that.
constexpr int kFixedOne = 1 << 16;
constexpr int kWeightBits = 8;
constexpr int kWidestPiece = 1024;

QTransform toImage(const QPointF& shift) {
    QTransform nudge;
    nudge.translate(1.0 / kFixedOne, 1.0 / kFixedOne);
    return (nudge * placement(shift)).inverted();
}

int sampleStep() {
    return static_cast<int>(toImage({}).m11() * kFixedOne);
}

// Where column 0 of a row drawn from column from is sampled, in the steps
// the fetch takes from the first column it draws.
qint64 sampleOrigin(const QPointF& shift, int from) {
    const QTransform m = toImage(shift);
    const qreal cx = from + qreal(0.5);
    const qreal cy = qreal(0.5);
    const int first =
        static_cast<int>((m.m21() * cy + m.m11() * cx + m.dx()) * kFixedOne) - kFixedOne / 2;
    return first - qint64{from} * sampleStep();
}

// Whether two draws with these origins sample each of the columns from
// from to to at the same place with the same weight.
bool samplesAlike(qint64 a, qint64 b, int from, int to) {
    const qint64 step = sampleStep();
    for (qint64 c = from; c < to; ++c) {
        if ((a + c * step) >> kWeightBits != (b + c * step) >> kWeightBits)
            return false;
    }
    return true;
}

}  // namespace

const QImage& ShiftedImages::get(const QImage& rendered, const QPointF& shift, int from, int to,
                                 const QColor& background, const QPoint& offset) {
    // From column 0 the first column drawn is where the image begins, not
    // where the clip does; a scaled device, or a part of a larger image, is
    // left to the exact match.
    const bool modelled = from > 0 && rendered.devicePixelRatio() == 1.0 && offset.isNull();
    const qint64 origin = modelled ? sampleOrigin(shift, from) : 0;
    for (Placed& p : placed) {
        if (p.shift != shift || p.from > from || to > p.to)
            continue;
        if (p.from == from)
            return p.image;
        if (!modelled || !p.modelled || to - p.drawnFrom > kWidestPiece ||
            !samplesAlike(p.origin, origin, from, to))
            continue;
        // Its columns from here on are as a draw from here would make them.
        p.from = from;
        p.to = to;
        p.origin = origin;
        return p.image;
    }
    ++drawnCount;
    // The oldest one's pixels are drawn over: while the text leaves on the
    // left, many moves ask for a new one.
    QImage image;
    if (placed.size() == kKept) {
        image = std::move(placed.back().image);
        placed.pop_back();
    }
    // On the box's own background, which the text would be drawn over
    // anyway: an opaque image is copied to the screen, not blended.
    if (image.size() != rendered.size())
        image = QImage(rendered.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(rendered.devicePixelRatio());
    image.fill(background);
    QPainter painter(&image);
    // The filter steps across each row from the clip's left edge, so the
    // clip always starts where the part that shows does: the pixels then
    // never depend on which part of the surface a paint asked for.
    painter.setClipRect(QRect(from, 0, image.width(), image.height()));
    painter.setTransform(placement(shift - offset));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(offset), rendered);
    painter.end();
    placed.push_front({shift, from, INT_MAX, from, modelled, origin, std::move(image)});
    return placed.front().image;
}

void ShiftedImages::clear() {
    placed.clear();
}

}  // namespace zyk
