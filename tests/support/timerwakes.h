#pragma once
// The timer events the application delivers while a watch lives, numbered,
// with their receivers: which wake-up of a timer a piece of work ran in.

#include <QCoreApplication>
#include <QEvent>
#include <map>

struct Wake {
    int number = 0;  // 0: outside any timer event
    const QObject* timer = nullptr;
    bool operator==(const Wake&) const = default;
};

class TimerWakes : public QObject {
public:
    TimerWakes() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerWakes() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The timer event being delivered now (the last one begun).
    Wake now() const { return last_; }
    // Timer events delivered, by receiver.
    const std::map<const QObject*, int>& byTimer() const { return byTimer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            last_ = {last_.number + 1, watched};
            ++byTimer_[watched];
        }
        return false;
    }

private:
    Wake last_;
    std::map<const QObject*, int> byTimer_;
};
