#pragma once
// SIGTERM, SIGINT and SIGHUP as an orderly end of the program: the signal
// handler only writes the signal's number into a pipe, and the program's own
// quit runs later on the user-interface thread, through endProgram(), where
// every window and device may be touched, before the event loop is left with
// status 0. SIGINT and SIGHUP that the program inherited ignored (nohup)
// stay ignored.

#include <QObject>
#include <functional>
#include <memory>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT QuitSignals : public QObject {
    Q_OBJECT
public:
    // From now on until destroyed, the first of the signals ends the program
    // through endProgram(`quit`): its modal loops closed, `quit` run on the
    // user-interface thread, the event loop ended with status 0. One
    // instance at a time; make it on the user-interface thread. Raises
    // "Device I/O error" (57), with the system's reason, when no pipe can be
    // had.
    //
    // The handler stays in place after the instance, until the program
    // exits: a signal while the program ends is let go. Whether the instance
    // lives or not, a quit signal 2 s or more after the first unanswered
    // one ends the program the default way, for a program that no longer
    // answers.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    // Raised on the user-interface thread before `quit` runs.
    void received(int signal);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
