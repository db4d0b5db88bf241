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
        painter.setPen(QPen(this->palette().color(QPalette::Highlight), kWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kWidth / 2.0;
        painter.drawRect(QRectF(this->rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    static constexpr int kWidth = 2;
};

}  // namespace formsrt
