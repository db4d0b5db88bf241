#include <formsrt/forms/quitsignals.h>

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <formsrt/core/error.h>
#include <formsrt/forms/app.h>

namespace formsrt {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler; -1 when no instance exists (a
// signal then comes while the program ends, and adds nothing).
volatile sig_atomic_t writeEnd = -1;
// When the first quit signal came, in seconds of the monotonic clock; 0 for
// none yet.
volatile sig_atomic_t firstSignalAt = 0;
// A program whose user-interface thread no longer answers must still end: a
// quit signal this long after the first ends it the default way.
constexpr sig_atomic_t kUnansweredSeconds = 2;

// Only what is safe in a signal handler: the clock, one write, errno kept.
void onSignal(int signal) {
    const int saved = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto seconds = static_cast<sig_atomic_t>(now.tv_sec) + 1;  // never 0
    if (firstSignalAt == 0) {
        firstSignalAt = seconds;
    } else if (seconds - firstSignalAt >= kUnansweredSeconds) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

// A hang-up or an interrupt that the program was started to ignore (under
// nohup, in a shell's background) stays ignored.
bool leftAlone(int signal) {
    if (signal == SIGTERM)
        return false;
    struct sigaction inherited {};
    return ::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

}  // namespace

struct QuitSignals::Private {
    std::function<void()> quit;
    std::array<int, 2> pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    bool quitting = false;
};

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    d->quit = std::move(quit);
    if (::pipe2(d->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw RuntimeError(static_cast<int>(ErrorNumber::DeviceIOError),
                           QStringLiteral("The quit signals cannot be caught: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    writeEnd = d->pipe[1];
    firstSignalAt = 0;
    d->notifier = std::make_unique<QSocketNotifier>(d->pipe[0], QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(d->pipe[0], &byte, 1) == 1) {
            // A second signal while the first is handled adds nothing.
            if (d->quitting)
                continue;
            d->quitting = true;
            emit received(byte);
            endProgram(d->quit);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        if (!leftAlone(signal))
            ::sigaction(signal, &action, nullptr);
    }
}

// The handler stays until the program exits: a signal repeated while it
// ends (its windows, devices and libraries going) must not end it the
// default way, half done, unless the end itself hangs.
QuitSignals::~QuitSignals() {
    writeEnd = -1;
    d->notifier.reset();
    ::close(d->pipe[0]);
    ::close(d->pipe[1]);
}

}  // namespace formsrt
