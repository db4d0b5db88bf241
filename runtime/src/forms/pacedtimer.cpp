#include <formsrt/forms/pacedtimer.h>

#include <QTimer>
#include <algorithm>
#include <chrono>

#include <formsrt/forms/timer.h>

#include "frameclock.h"

namespace formsrt {

namespace {
using Clock = std::chrono::steady_clock;
}

struct PacedTimer::Private {
    PacedTimer* q;
    FrameClock* clock = &FrameClock::current();
    // Its own wake-up, used while no ticks run.
    QTimer own;
    int interval = 0;
    bool active = false;
    Clock::time_point due;
    // Raised by every start and stop: a timeout whose handler restarted or
    // stopped the timer leaves the phase that handler gave it.
    unsigned generation = 0;

    explicit Private(PacedTimer* owner) : q(owner) {
        own.setSingleShot(true);
        // Due times are reckoned here; a coarse timer may come early.
        own.setTimerType(Qt::PreciseTimer);
    }

    bool ridesTicks() const {
        return clock->running() && interval >= Timer::kResolutionMilliseconds;
    }
    void arm();
    void fire();
};

void PacedTimer::Private::arm() {
    if (!active || ridesTicks()) {
        own.stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    own.start(int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

void PacedTimer::Private::fire() {
    const unsigned started = generation;
    const QPointer<PacedTimer> alive(q);
    emit q->timeout();
    if (!alive || !active || generation != started)
        return;
    const auto now = Clock::now();
    due += std::chrono::milliseconds(interval);
    // Fallen a whole interval behind: go on from now rather than catch up
    // in a burst.
    if (due <= now)
        due = now + std::chrono::milliseconds(interval);
    arm();
}

PacedTimer::PacedTimer(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {
    connect(&d->own, &QTimer::timeout, this, [this] { d->fire(); });
    d->clock->add(this);
}

PacedTimer::~PacedTimer() {
    d->clock->remove(this);
}

int PacedTimer::interval() const {
    return d->interval;
}

void PacedTimer::setInterval(int milliseconds) {
    d->interval = std::max(milliseconds, 0);
}

void PacedTimer::start() {
    ++d->generation;
    d->active = true;
    d->due = Clock::now() + std::chrono::milliseconds(d->interval);
    d->arm();
}

void PacedTimer::start(int milliseconds) {
    setInterval(milliseconds);
    start();
}

void PacedTimer::stop() {
    ++d->generation;
    d->active = false;
    d->own.stop();
}

bool PacedTimer::isActive() const {
    return d->active;
}

FrameClock& FrameClock::current() {
    thread_local FrameClock clock;
    return clock;
}

void FrameClock::sourceStarted(const Timer* source) {
    if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
        return;
    sources_.push_back(source);
    if (sources_.size() == 1)
        rearm();
}

void FrameClock::sourceStopped(const Timer* source) {
    const auto at = std::find(sources_.begin(), sources_.end(), source);
    if (at == sources_.end())
        return;
    sources_.erase(at);
    if (sources_.empty())
        rearm();
}

bool FrameClock::drivenBy(const Timer* source) const {
    return !sources_.empty() && sources_.front() == source;
}

void FrameClock::frame() {
    const auto now = Clock::now();
    const auto isDue = [now](const PacedTimer* t) {
        return t->d->active && t->d->ridesTicks() && t->d->due <= now;
    };
    std::vector<PacedTimer*> due;
    std::copy_if(paced_.begin(), paced_.end(), std::back_inserter(due), isDue);
    std::stable_sort(due.begin(), due.end(), [](const PacedTimer* a, const PacedTimer* b) {
        return a->d->due < b->d->due;
    });
    // A handler may stop, restart or delete any of them, or let a nested tick
    // in: each is looked at again just before it fires.
    std::vector<QPointer<PacedTimer>> order(due.begin(), due.end());
    for (const QPointer<PacedTimer>& t : order) {
        if (t && isDue(t))
            t->d->fire();
    }
}

void FrameClock::add(PacedTimer* timer) {
    paced_.push_back(timer);
}

void FrameClock::remove(PacedTimer* timer) {
    paced_.erase(std::remove(paced_.begin(), paced_.end(), timer), paced_.end());
}

void FrameClock::rearm() {
    for (PacedTimer* t : paced_)
        t->d->arm();
}

}  // namespace formsrt
