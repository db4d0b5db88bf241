// TambrelMM: loads and shows the main window; the program ends when its last
// window has closed, which may be the About window after the main one.
// A file named on the command line is opened and played as if chosen; the
// quit signals end the program as File, Exit does; on a session bus, media
// keys and the desktop's media panel drive the bar, and a later launch
// hands its file to the player already running.
#include <QAction>
#include <QApplication>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>

#include <formsrt/core/filename.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/quitsignals.h>
#include <tambrel/dialogs/resources.h>
#include "commandline.h"
#include "frmAboutTambrel.h"
#include "frmTambrelMM.h"
#include "identity.h"
#ifdef TAMBREL_HAVE_MPRIS
#include "mpris.h"
#include "oneplayer.h"
#endif

namespace {
// Help, version and a wrong command line are answered before the display is
// opened, so that they work where there is none, as in a terminal without a
// desktop; Qt's own options are left for it to take.
std::optional<tambrel::CommandLine> answerBeforeDisplay(int& argc, char** argv) {
    const QCoreApplication reader(argc, argv);
    tambrel::CommandLine line =
        tambrel::parseCommandLine(tambrel::withoutToolkitOptions(QCoreApplication::arguments()));
    if (line.exitStatus)
        return line;
    return std::nullopt;
}

// What the player takes running, with the Open dialog open and a song
// playing (measured: 18 descriptors and 10 threads of its own), with a
// margin, beside the threads Qt's pool starts for drawing. Short of it, Qt
// aborts inside GLib or waits for ever on a thread that never started; the
// player says so and ends instead.
QString missingResources() {
    const int threads = QThread::idealThreadCount() + 12;
    return tambrel::dialogs::missingResources({32, threads, std::size_t{64} << 20});
}

// A file named by bytes that are no text in the system's encoding could not
// be opened again by its text: the program says so instead of opening
// another name.
std::optional<QString> unrepresentableArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!formsrt::decodeFileName(argument))
            return formsrt::unrepresentableFileName(argument);
    }
    return std::nullopt;
}

int print(const tambrel::CommandLine& line) {
    QTextStream(*line.exitStatus == 0 ? stdout : stderr) << line.text;
    return *line.exitStatus;
}
}  // namespace

int main(int argc, char** argv) {
    tambrel::setApplicationIdentity();
    if (const auto answer = answerBeforeDisplay(argc, argv))
        return print(*answer);
    if (const auto why = unrepresentableArgument(argc, argv)) {
        QTextStream(stderr) << "TambrelMM: " << *why << ".\n";
        return 2;
    }
    if (const QString missing = missingResources(); !missing.isEmpty()) {
        QTextStream(stderr) << "TambrelMM cannot start: " << missing << '\n';
        return 1;
    }
    // The window redraws a strip of itself 62 times a second. Through shared
    // memory, Qt's X11 back end waits for the server's reply before it draws
    // over what the last frame sent, one round trip a frame; sent over the
    // connection, a frame of this small window waits for nothing.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt's own event dispatcher wakes for a timer with less work than GLib's
    // main loop; nothing of the player needs GLib's.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // Read again once Qt has taken its own options (-platform, -style, ...).
    QApplication app(argc, argv);
    const tambrel::CommandLine line = tambrel::parseCommandLine(QApplication::arguments());
    if (line.exitStatus)
        return print(line);
#ifdef TAMBREL_HAVE_MPRIS
    tambrel::OnePlayer session(line.file, line.newInstance);
    if (session.handedOver())
        return 0;
#endif
    // The forms end the program when the last of them unloads; a message box
    // closing before the main window shows must not.
    QApplication::setQuitOnLastWindowClosed(false);
    tambrel::frmAboutTambrel about;
    tambrel::frmTambrelMM main(about);
    const formsrt::QuitSignals quitSignals([&main] { main.ui.MyExit->action()->trigger(); });
    if (!line.file.isEmpty())
        QTimer::singleShot(0, &main, [&main, &line] { main.chooseAndPlay(line.file); });
#ifdef TAMBREL_HAVE_MPRIS
    // Files handed in by later launches come after this launch's own.
    session.serve(main);
    const tambrel::MprisService mpris(main, session.serviceName());
#endif
    main.show();
    return QApplication::exec();
}
