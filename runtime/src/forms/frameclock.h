#pragma once
// The ticks of the run time's timers that run at the platform's resolution,
// on which paced timers ride (<formsrt/forms/pacedtimer.h>). One clock a
// thread; the first such timer to start drives it until it stops, then the
// next one still running takes over.

#include <QPointer>
#include <vector>

#include <formsrt/forms/pacedtimer.h>

namespace formsrt {

class Timer;

class FrameClock {
public:
    // The clock of the calling thread.
    static FrameClock& current();

    // A timer's ticks at the resolution begin or end; idempotent.
    void sourceStarted(const Timer* source);
    void sourceStopped(const Timer* source);
    bool drivenBy(const Timer* source) const;
    bool running() const { return !sources_.empty(); }
    // Called by the driving timer on each tick before its own work: the
    // timeouts due by now, in the order of their due times.
    void frame();

    void add(PacedTimer* timer);
    void remove(PacedTimer* timer);

private:
    // Each paced timer waits on a timer of its own or on the ticks, as the
    // clock now runs; called whenever that may have changed.
    void rearm();

    std::vector<const Timer*> sources_;
    std::vector<PacedTimer*> paced_;
};

}  // namespace formsrt
