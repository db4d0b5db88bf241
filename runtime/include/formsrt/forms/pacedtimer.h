#pragma once
// A repeating timer for periodic work that need not wake the program on its
// own. While a timer of the run time ticks at the platform's resolution
// (Timer at 16 ms or less: a control's animation), a paced timer's timeout
// comes on the first of those ticks at or after its due time, just before
// that tick's own work, instead of from a wake-up of its own; otherwise, and
// always for an interval shorter than one such tick, it wakes on its own.
// Either way each due time follows the one before by the interval (or, when
// the program fell a whole interval behind, comes an interval after now), so
// timeouts keep the interval's average rate and their order, and one that
// rides the ticks comes at most one tick late. Lives on the thread it was
// made on, as its timeouts do.

#include <QObject>
#include <memory>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT PacedTimer : public QObject {
    Q_OBJECT
public:
    explicit PacedTimer(QObject* parent = nullptr);
    ~PacedTimer() override;

    int interval() const;
    // The period from the next due time on; a running timer keeps its phase.
    // A negative interval counts as 0.
    void setInterval(int milliseconds);
    // The first timeout one interval from now, then one every interval.
    void start();
    void start(int milliseconds);
    void stop();
    bool isActive() const;

signals:
    void timeout();

private:
    friend class FrameClock;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
