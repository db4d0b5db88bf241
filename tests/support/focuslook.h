#pragma once
// How a widget shows its keyboard focus: the pixels of its look, as it
// paints itself now, in its palette's highlight colour.

#include <QImage>
#include <QPalette>
#include <QWidget>

namespace tambrel::test {

inline int highlightPixels(QWidget& widget) {
    const QImage look = widget.grab().toImage();
    const QRgb highlight = widget.palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x)
            count += look.pixel(x, y) == highlight ? 1 : 0;
    }
    return count;
}

}  // namespace tambrel::test
