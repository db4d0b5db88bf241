#pragma once
// A rendered text shifted by a fraction of a pixel, on its background, kept
// for the few fractions a scroll of a fixed step comes back to. The raster
// engine's bilinear filter steps across each row from the left edge of the
// part drawn, so a shifted image is valid from the column it was drawn from;
// while the text leaves on the left that column changes on every move, and
// an image drawn from an earlier column is used again where the filter would
// sample every column that shows at the same place and with the same weight.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <deque>

namespace zyk {

class ShiftedImages {
public:
    // rendered moved by shift on background, as drawn with the filter
    // stepping from column from; the columns from from to to (exclusive)
    // are the ones that show. A rendered part of a larger image that lies
    // at offset in it is placed as it lies there, so its pixels are those
    // the whole image would give.
    const QImage& get(const QImage& rendered, const QPointF& shift, int from, int to,
                      const QColor& background, const QPoint& offset = {});
    // Forgets every image (the rendered text changed).
    void clear();
    // How many images were drawn rather than found.
    long drawn() const { return drawnCount; }

private:
    struct Placed {
        QPointF shift;
        // The columns the image holds as a draw from column from would.
        int from;
        int to;
        // The column it was drawn from.
        int drawnFrom;
        // Whether origin is known: where the filter samples column 0 of a
        // row, in 16.16 fixed point, column c then one step per column on.
        bool modelled;
        qint64 origin;
        QImage image;
    };
    static constexpr std::size_t kKept = 4;
    std::deque<Placed> placed;
    long drawnCount = 0;
};

}  // namespace zyk
