#pragma once
// How a widget shows its keyboard focus: the pixels of its look, as it
// paints itself now, in its palette's highlight colour.

#include <QPalette>
#include <QWidget>

#include "pixels.h"

namespace tambrel::test {

// The whole widget, or `area` of it.
inline int highlightPixels(QWidget& widget,
                           const QRect& area = QRect(QPoint(0, 0), QSize(-1, -1))) {
    return pixelsOf(widget.grab(area).toImage(), widget.palette().color(QPalette::Highlight).rgb());
}

}  // namespace tambrel::test
