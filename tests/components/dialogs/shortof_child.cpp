// The Open dialog shown by a process short of a resource, as the player
// shows it: `shortof_child files` leaves two file descriptors free,
// `shortof_child threads` leaves too little address space for the dialog's
// threads. A user answers every box with OK and cancels the dialog; each box
// is written to the standard output. Exits with the application's status.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include <tambrel/dialogs/commondialog.h>

namespace {

bool limit(int resource, rlim_t value) {
    rlimit l{};
    getrlimit(resource, &l);
    l.rlim_cur = value;
    return setrlimit(resource, &l) == 0;
}

// The lowest free descriptor, and two more.
bool leaveTwoDescriptors() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd >= 0 && limit(RLIMIT_NOFILE, rlim_t(fd) + 2);
}

// The address space in use now, and 4 MiB more: less than one thread's stack.
bool leaveNoRoomForThreads() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const long pages = statm.readAll().split(' ').value(0).toLong();
    return pages > 0 && limit(RLIMIT_AS, rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4 << 20));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tambrel::dialogs::CommonDialog dialog;
    dialog.setFilter(QStringLiteral("WaveAudio (*.wav)|*.wav|"));
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("box: %s\n", qPrintable(box->text()));
            std::fflush(stdout);
            box->accept();
        } else if (auto* open = qobject_cast<QFileDialog*>(modal)) {
            open->reject();
        }
    });
    user.start(20);
    const bool files = argc > 1 && std::strcmp(argv[1], "files") == 0;
    if (!(files ? leaveTwoDescriptors() : leaveNoRoomForThreads())) {
        std::perror("setrlimit");
        return 2;
    }
    QTimer::singleShot(0, &dialog, [&] {
        if (dialog.showOpen() != tambrel::dialogs::DialogError::NoResources)
            QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
