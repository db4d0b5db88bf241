#pragma once

#include <QObject>
#include <memory>

namespace tambrel::media {

// A repeating timer that an owner hands to the transport for its status
// notices (Transport::setStatusTimer), so that they can ride a clock of the
// owner's (a run time's ticks) instead of waking the program on their own.
class PeriodicTimer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Timeouts every `milliseconds` from now on, until stop() or the next
    // start(); 0: as often as the event loop turns.
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // A precise timer of its own.
    static std::unique_ptr<PeriodicTimer> own();

signals:
    void timeout();
};

}  // namespace tambrel::media
