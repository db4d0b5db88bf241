#include <formsrt/forms/timer.h>

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include <formsrt/core/error.h>

#include "frameclock.h"

namespace formsrt {

struct Timer::Private {
    QTimer timer;
    std::int32_t interval = 0;
    bool enabled = true;
    FrameClock* clock = &FrameClock::current();

    void restart(const Timer* q);
};

// (Re)starts or stops the ticks as the settings ask; ticks at the
// resolution drive the thread's frame clock.
void Timer::Private::restart(const Timer* q) {
    if (q->isRunning())
        timer.start(q->effectiveInterval());
    else
        timer.stop();
    if (q->isRunning() && q->effectiveInterval() == kResolutionMilliseconds)
        clock->sourceStarted(q);
    else
        clock->sourceStopped(q);
}

Timer::Timer(const QString& name, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    setObjectName(name);
    // Coarse timers may fire early by up to 5 %; ticks must not come faster
    // than the interval.
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, [this] {
        if (d->clock->drivenBy(this)) {
            // Work paced on the ticks was due before this tick; its handlers
            // may stop or delete this timer, as they could have before it.
            const QPointer<Timer> alive(this);
            d->clock->frame();
            if (!alive || !isRunning())
                return;
        }
        emit tick();
    });
}

Timer::~Timer() {
    d->clock->sourceStopped(this);
}

QString Timer::name() const {
    return objectName();
}

std::int32_t Timer::interval() const {
    return d->interval;
}

void Timer::setInterval(std::int32_t milliseconds) {
    if (milliseconds < 0 || milliseconds > kMaxInterval)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->interval = milliseconds;
    d->restart(this);
}

bool Timer::enabled() const {
    return d->enabled;
}

void Timer::setEnabled(bool enabled) {
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    d->restart(this);
}

bool Timer::isRunning() const {
    return d->enabled && d->interval > 0;
}

int Timer::effectiveInterval() const {
    return std::max<int>(d->interval, kResolutionMilliseconds);
}

}  // namespace formsrt
