// The Open dialog shown by a process whose address space is limited to
// what it uses now and `shortof_child <MiB>` more, as a tight limit leaves a
// running player. A user cancels the dialog and answers every box with OK;
// each is written to the standard output, and so is the dialog's return.
// Exits with the application's status.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include <tambrel/dialogs/commondialog.h>

namespace {

// The address space in use now, and room MiB more.
bool leaveRoom(long room) {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const long pages = statm.readAll().split(' ').value(0).toLong();
    rlimit l{};
    getrlimit(RLIMIT_AS, &l);
    l.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(room) << 20);
    return pages > 0 && setrlimit(RLIMIT_AS, &l) == 0;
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
            std::printf("dialog shown\n");
            std::fflush(stdout);
            open->reject();
        }
    });
    user.start(20);
    if (argc < 2 || !leaveRoom(std::atol(argv[1]))) {
        std::perror("setrlimit");
        return 2;
    }
    QTimer::singleShot(0, &dialog, [&] {
        const auto error = dialog.showOpen();
        std::printf("returned %d\n", static_cast<int>(error));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
