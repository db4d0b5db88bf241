/*
 * Presents a horizontal QScrollBar as a control with 16-bit properties. No value is kept here:
 * each getter and setter goes straight to the widget, whose int values fit 16 bits because the
 * setters take nothing wider. The widget's valueChanged is passed on as changed, so moves by code
 * are reported like the user's.
 */
#include <formsrt/forms/scrollbar.h>

#include <QScrollBar>

#include <formsrt/core/error.h>
#include <formsrt/forms/focusframe.h>

namespace formsrt {

namespace {
QScrollBar* bar(const Control* control) {
    // The unchecked cast relies on the constructor having handed Control a QScrollBar.
    return static_cast<QScrollBar*>(control->widget());
}
}  // namespace

ScrollBar::ScrollBar(Container* container, const QString& name)
    : Control(container, name, new FocusFramed<QScrollBar>(Qt::Horizontal)) {
    bar(this)->setRange(0, 32767);
    bar(this)->setSingleStep(1);
    bar(this)->setPageStep(1);
    // A scroll bar on a form is a tab stop of its own.
    bar(this)->setFocusPolicy(Qt::StrongFocus);
    connect(bar(this), &QScrollBar::valueChanged, this, &ScrollBar::changed);
}

std::int16_t ScrollBar::min() const {
    return static_cast<std::int16_t>(bar(this)->minimum());
}
void ScrollBar::setMin(std::int16_t value) {
    bar(this)->setMinimum(value);
}
std::int16_t ScrollBar::max() const {
    return static_cast<std::int16_t>(bar(this)->maximum());
}
// Qt keeps the value within the range: at value 500, a maximum of 100 moves it to 100 and so emits
// changed.
void ScrollBar::setMax(std::int16_t value) {
    bar(this)->setMaximum(value);
}
std::int16_t ScrollBar::value() const {
    return static_cast<std::int16_t>(bar(this)->value());
}
void ScrollBar::setValue(std::int16_t value) {
    // Qt would clamp silently; here a value outside the current range raises, so widen the range
    // first.
    if (value < bar(this)->minimum() || value > bar(this)->maximum())
        raise(ErrorNumber::InvalidPropertyValue, name());
    bar(this)->setValue(value);
}
std::int16_t ScrollBar::smallChange() const {
    return static_cast<std::int16_t>(bar(this)->singleStep());
}
void ScrollBar::setSmallChange(std::int16_t value) {
    if (value < 1)
        raise(ErrorNumber::InvalidPropertyValue, name());
    bar(this)->setSingleStep(value);
}
std::int16_t ScrollBar::largeChange() const {
    return static_cast<std::int16_t>(bar(this)->pageStep());
}
void ScrollBar::setLargeChange(std::int16_t value) {
    if (value < 1)
        raise(ErrorNumber::InvalidPropertyValue, name());
    bar(this)->setPageStep(value);
}

}  // namespace formsrt
