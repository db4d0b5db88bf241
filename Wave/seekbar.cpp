#include "seekbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

#include <formsrt/forms/scrollbar.h>
#include <tambrel/media/mmcontrol.h>

namespace tambrel {

namespace {
QScrollBar* widgetOf(formsrt::ScrollBar& bar) {
    return static_cast<QScrollBar*>(bar.widget());
}

// The scroll bar's own description of itself, as it draws and hit-tests.
struct StyleOption : QScrollBar {
    static QStyleOptionSlider of(const QScrollBar* bar) {
        QStyleOptionSlider option;
        (bar->*&StyleOption::initStyleOption)(&option);
        return option;
    }
};

// The value whose thumb is centred under `x`, as Qt's scroll bar places it
// when it jumps to a click.
int valueAt(const QScrollBar* bar, const QStyleOptionSlider& option, int x) {
    const QStyle* style = bar->style();
    const QRect groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    return QStyle::sliderValueFromPosition(
        bar->minimum(), bar->maximum(), x - thumb.width() / 2 - groove.x(),
        std::max(groove.width() - thumb.width(), 1), option.upsideDown);
}
}  // namespace

SeekBar::SeekBar(formsrt::ScrollBar& bar, media::MMControl& device)
    : QObject(&bar), bar_(bar), device_(&device) {
    connect(&bar_, &formsrt::ScrollBar::changed, this, &SeekBar::valueChanged);
    widgetOf(bar_)->installEventFilter(this);
}

void SeekBar::show(std::int16_t percent) {
    if (widgetOf(bar_)->isSliderDown())
        return;
    const QScopedValueRollback writing(writing_, true);
    bar_.setValue(percent);
}

bool SeekBar::songOpen() const {
    return device_ && device_->mode() != media::DeviceMode::NotOpen;
}

// Every change of the value that the window did not make is the user's.
void SeekBar::valueChanged() {
    if (writing_ || !songOpen())
        return;
    device_->setTimeFormat(0);
    const double length = device_->length();
    const double share = double(bar_.value() - bar_.min()) / std::max(bar_.max() - bar_.min(), 1);
    device_->setTo(std::int32_t(std::lround(length * share)));
    device_->setCommand(QStringLiteral("Seek"));
}

bool SeekBar::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (!songOpen())
        return false;
    return pressInTrough(event) || stepKey(event);
}

// A click beside the thumb moves it there, instead of a step towards it.
bool SeekBar::pressInTrough(QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    QScrollBar* bar = widgetOf(bar_);
    const QStyleOptionSlider option = StyleOption::of(bar);
    const QPoint at = press->position().toPoint();
    const QStyle::SubControl hit =
        bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, at, bar);
    if (hit != QStyle::SC_ScrollBarAddPage && hit != QStyle::SC_ScrollBarSubPage)
        return false;
    bar->setValue(valueAt(bar, option, at.x()));
    return true;
}

// Qt's scroll bar takes Left, Page Up and the wheel's turn away from the
// user as steps towards its end, as a scroll bar of a page does; through a
// song, Right and Up go forward, Left and Down back, Page Up and Page Down a
// tenth of the song.
bool SeekBar::stepKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    QScrollBar* bar = widgetOf(bar_);
    const int page = (bar->maximum() - bar->minimum()) * kPagePercent / 100;
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            step = bar->singleStep();
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            step = -bar->singleStep();
            break;
        case Qt::Key_PageUp:
            step = page;
            break;
        case Qt::Key_PageDown:
            step = -page;
            break;
        default:
            return false;
    }
    bar->setValue(bar->value() + step);
    return true;
}

}  // namespace tambrel
