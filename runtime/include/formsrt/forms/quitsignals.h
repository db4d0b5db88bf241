#pragma once
// SIGTERM, SIGINT and SIGHUP as an orderly end of the program: the signal
// handler only writes the signal's number into a pipe, and the program's own
// quit runs later on the user-interface thread, where every window and
// device may be touched, before the event loop is left with status 0.

#include <QObject>
#include <functional>
#include <memory>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT QuitSignals : public QObject {
    Q_OBJECT
public:
    // From now on until destroyed, each of the signals runs `quit` on the
    // user-interface thread and then ends the event loop with status 0.
    // One instance at a time; make it on the user-interface thread. Raises
    // "Device I/O error" (57), with the system's reason, when no pipe can be
    // had.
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
