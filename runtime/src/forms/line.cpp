/*
 * Draws a straight line between two points given in twips. setPoints keeps the points and gives
 * the control the rectangle they span, placement enlarges that in pixels for the pen, and
 * LineWidget reads points, colour and width from its owner whenever it paints.
 */
#include <formsrt/forms/line.h>

#include <QPainter>
#include <algorithm>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>

namespace formsrt {

struct Line::Private {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    OleColor color = color::kWindowText;
    // In pixels, 1 to 8192, unlike the end points, which are in twips.
    int width = 1;
};

namespace {
class LineWidget : public QWidget {
public:
    // Runs before the line's Private exists, so it may keep the owner's pointer but not read
    // through it.
    explicit LineWidget(const Line* owner) : owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // End points relative to the widget, which starts at the rounded
        // top-left of the line's rectangle.
        const int left = units::twipsToPixelsX(std::min(owner_->x1(), owner_->x2()));
        const int top = units::twipsToPixelsY(std::min(owner_->y1(), owner_->y2()));
        const QPoint a(units::twipsToPixelsX(owner_->x1()) - left,
                       units::twipsToPixelsY(owner_->y1()) - top);
        const QPoint b(units::twipsToPixelsX(owner_->x2()) - left,
                       units::twipsToPixelsY(owner_->y2()) - top);
        QPainter painter(this);
        const int w = owner_->borderWidth();
        QPen pen(color::toQColor(owner_->borderColor()), w, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        // A pen of width w covers w pixels from the point onwards.
        const QPointF shift((w - 1) / 2.0 + 0.5, (w - 1) / 2.0 + 0.5);
        // For w = 3 the shift is 1.5, so a horizontal line at y = 0 covers rows 0 to 2; for w = 1
        // it is 0.5, the middle of row 0.
        painter.drawLine(QPointF(a) + shift, QPointF(b) + shift);
    }

private:
    const Line* owner_;
};
}  // namespace

Line::Line(Container* container, const QString& name)
    : Control(container, name, new LineWidget(this)), d(std::make_unique<Private>()) {
    widget()->setFocusPolicy(Qt::NoFocus);
    setTabStop(false);
    setPoints(0, 0, 0, 0);
}

Line::~Line() = default;

double Line::x1() const {
    return d->x1;
}
double Line::y1() const {
    return d->y1;
}
double Line::x2() const {
    return d->x2;
}
double Line::y2() const {
    return d->y2;
}

void Line::setPoints(double x1, double y1, double x2, double y2) {
    d->x1 = x1;
    d->y1 = y1;
    d->x2 = x2;
    d->y2 = y2;
    // The rectangle does not tell which way the line slopes; paintEvent works that out from the
    // end points.
    setGeometryTwips(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    // Swapping y1 and y2 gives the same rectangle with the other diagonal, so the repaint is asked
    // for here.
    widget()->update();
}

OleColor Line::borderColor() const {
    return d->color;
}
void Line::setBorderColor(OleColor value) {
    color::check(value);
    d->color = value;
    widget()->update();
}
int Line::borderWidth() const {
    return d->width;
}
void Line::setBorderWidth(int pixels) {
    if (pixels < 1 || pixels > 8192)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->width = pixels;
    // The twips stay as they are; what changes is the margin placement adds for the pen.
    setGeometryTwips(left(), top(), width(), height());
}

// With a width of 3, a horizontal line rounded to 100 by 0 pixels gets a widget of 103 by 3.
QRect Line::placement(const QRect& rounded) const {
    // The widget must hold the pen even for a line zero pixels wide or high.
    return rounded.adjusted(0, 0, d->width, d->width);
}

}  // namespace formsrt
