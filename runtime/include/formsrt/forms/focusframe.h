#pragma once
// A widget that shows its keyboard focus as a frame in the palette's
// highlight colour (the desktop's focus colour), drawn over whatever its
// style drew: Fusion, for one, draws no focus on a scroll bar, and on a
// button only faintly and only after the Tab key.
//
//   class BarButton : public formsrt::FocusFramed<QToolButton> { ... };
//
// Header-only: a program or component uses it with the run time's headers,
// whether or not it links the library.

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

namespace formsrt {

// The frame's width in pixels, all inside the framed area.
constexpr int kFocusFrameWidth = 2;

// The frame inside `area`, in `palette`'s highlight colour.
inline void paintFocusFrame(QPainter& painter, const QRect& area, const QPalette& palette) {
    painter.setPen(QPen(palette.color(QPalette::Highlight), kFocusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kFocusFrameWidth / 2.0;
    painter.drawRect(QRectF(area).adjusted(inset, inset, -inset, -inset));
}

// A widget that frames itself while it has the focus.
template <typename W>
class FocusFramed : public W {
public:
    using W::W;

protected:
    void paintEvent(QPaintEvent* event) override {
        W::paintEvent(event);
        if (!this->hasFocus())
            return;
        QPainter painter(this);
        paintFocusFrame(painter, this->rect(), this->palette());
    }
};

}  // namespace formsrt
