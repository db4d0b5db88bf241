#include <formsrt/forms/timer.h>

#include <QTimer>
#include <algorithm>

#include <formsrt/core/error.h>

namespace formsrt {

struct Timer::Private {
    QTimer timer;
    std::int32_t interval = 0;
    bool enabled = true;
};

Timer::Timer(const QString& name, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    setObjectName(name);
    // Coarse timers may fire early by up to 5 %; ticks must not come faster
    // than the interval.
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, &Timer::tick);
}

Timer::~Timer() = default;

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
    if (isRunning())
        d->timer.start(effectiveInterval());
    else
        d->timer.stop();
}

bool Timer::enabled() const {
    return d->enabled;
}

void Timer::setEnabled(bool enabled) {
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    if (isRunning())
        d->timer.start(effectiveInterval());
    else
        d->timer.stop();
}

bool Timer::isRunning() const {
    return d->enabled && d->interval > 0;
}

int Timer::effectiveInterval() const {
    return std::max<int>(d->interval, kResolutionMilliseconds);
}

}  // namespace formsrt
