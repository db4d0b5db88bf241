// A quit from outside the windows (SIGTERM, SIGINT, SIGHUP, the desktop's
// MPRIS Quit) at every place where the player waits in a loop of its own:
// the loop closes first and returns to its caller, then File, Exit runs from
// the outermost loop, and the program's loop ends with status 0. The About
// window goes with the program, without its closing animation; once the main
// window has unloaded, a quit ends the program and replays nothing on the
// controls that are gone.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include <formsrt/forms/quitsignals.h>
#include "modtxtEffect.h"
#include "mpris.h"
#include "playerwindow.h"

using namespace tambrel::test;
namespace fx = tambrel::modtxtEffect;

namespace {

// Where the program waits when the quit comes.
struct Scene {
    PlayerWindow p;
    QTemporaryDir dir;
    int effectFrames = 0;
    int closingSteps = 0;
    std::int32_t lastSlide = 0;
};

struct Place {
    const char* name;
    // Runs inside the program's loop; may itself wait in a modal loop.
    void (*enter)(Scene&);
    bool (*reached)(Scene&);
    // Whether the main window is still loaded there (and the player on the
    // bus), and whether the About window's closing animation runs.
    bool mainLoaded;
    bool aboutClosing;
};

template <typename Dialog>
Dialog* shownModal() {
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

bool messageShown(const char* containing) {
    const QMessageBox* box = shownModal<QMessageBox>();
    return box && box->text().contains(QLatin1String(containing));
}

void pressPictureButton(Scene& s) {
    QTest::mouseClick(s.p.form.ui.cmdDeviceWave->widget(), Qt::LeftButton);
}

// A name longer than the player takes (3,000 characters) in folders that do
// not exist: the dialog takes it, and the player's check refuses it.
QString overlongName(const Scene& s) {
    QString name = s.dir.path();
    while (name.size() <= 3000)
        name += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    return name + QStringLiteral("/song.wav");
}

const Place kPlaces[] = {
    {"OpenDialog", pressPictureButton, [](Scene&) { return shownModal<QFileDialog>() != nullptr; },
     true, false},
    // The player's own refusal of the name chosen, shown before the dialog's
    // call has returned.
    {"OpenDialogRefusal", [](Scene& s) { chooseSong(s.p.form, overlongName(s)); },
     [](Scene&) { return messageShown("at most 3000"); }, true, false},
    {"NoFileWarning", [](Scene& s) { chooseSong(s.p.form, QString()); },
     [](Scene&) { return messageShown(tambrel::frmTambrelMM::kNoFileWarning); }, true, false},
    {"BarMessage", [](Scene& s) { s.p.form.chooseAndPlay(s.dir.filePath("not there.wav")); },
     [](Scene&) { return messageShown("not there.wav"); }, true, false},
    {"AboutEffect", [](Scene& s) { s.p.form.ui.myAbout->action()->trigger(); },
     [](Scene& s) { return s.effectFrames > 0; }, true, false},
    {"AboutClosing",
     [](Scene& s) {
         s.p.form.ui.myAbout->action()->trigger();
         s.p.about.unload();
     },
     [](Scene& s) { return s.closingSteps > 0; }, true, true},
    // File, Exit closed the main window; the About window still shows.
    {"AboutAfterExit",
     [](Scene& s) {
         s.p.form.ui.myAbout->action()->trigger();
         ASSERT_TRUE(waitUntil([&] { return s.p.about.visible(); }));
         s.p.form.ui.MyExit->action()->trigger();
     },
     [](Scene& s) { return !s.p.form.isLoaded() && s.p.about.visible(); }, false, false},
};

enum class Source { Sigterm, Sigint, Sighup, MprisQuit };
constexpr const char* kSourceNames[] = {"SIGTERM", "SIGINT", "SIGHUP", "MprisQuit"};

void deliver(Source source, const QDBusConnection& client) {
    switch (source) {
        case Source::Sigterm:
            ::raise(SIGTERM);
            break;
        case Source::Sigint:
            ::raise(SIGINT);
            break;
        case Source::Sighup:
            ::raise(SIGHUP);
            break;
        case Source::MprisQuit:
            client.asyncCall(QDBusMessage::createMethodCall(
                QLatin1String(tambrel::MprisService::kServiceName),
                QLatin1String(tambrel::MprisService::kObjectPath),
                QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")));
            break;
    }
}

struct Case {
    const Place* place;
    Source source;
};

class QuitAtAModalPlace : public testing::TestWithParam<Case> {};

TEST_P(QuitAtAModalPlace, ClosesTheLoopThenExitsWithZero) {
    const Place& place = *GetParam().place;
    const Source source = GetParam().source;
    Scene s;
    ASSERT_TRUE(s.dir.isValid());
    ASSERT_TRUE(s.p.shown());
    auto& form = s.p.form;
    // As main() wires them.
    const formsrt::QuitSignals quitSignals([&form] { form.ui.MyExit->action()->trigger(); });
    const tambrel::MprisService mpris(form);
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quitter"));
    if (source == Source::MprisQuit) {
        ASSERT_TRUE(mpris.isRegistered()) << "no session bus: run under dbus-run-session";
    }
    fx::setFrameObserver([&s](const fx::Frame&) { ++s.effectFrames; });
    QObject::connect(&s.p.about, &tambrel::frmAboutTambrel::closingStep,
                     [&s](tambrel::frmAboutTambrel::Phase phase, std::int32_t value) {
                         ++s.closingSteps;
                         if (phase == tambrel::frmAboutTambrel::Phase::SlideRight)
                             s.lastSlide = value;
                     });
    // Where File, Exit finds the program when it runs.
    int exits = 0;
    bool exitInsideAModalLoop = false;
    QObject::connect(&form, &formsrt::Form::unloading, [&](bool&) {
        ++exits;
        exitInsideAModalLoop = QApplication::activeModalWidget() != nullptr ||
                               QThread::currentThread()->loopLevel() > 1;
    });

    QTimer::singleShot(0, [&] { place.enter(s); });
    bool delivered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!delivered && place.reached(s)) {
            delivered = true;
            deliver(source, client);
        }
    });
    watch.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);

    EXPECT_EQ(QApplication::exec(), 0);
    watch.stop();
    fx::setFrameObserver({});
    EXPECT_TRUE(delivered) << "the program never reached " << place.name;
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(exitInsideAModalLoop) << "File, Exit ran inside a modal loop";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(s.p.about.visible());
    // The closing animation stopped where the quit found it, before its
    // slide off the screen.
    if (place.aboutClosing) {
        EXPECT_EQ(s.lastSlide, 0);
    }
}

std::vector<Case> everyCase() {
    std::vector<Case> cases;
    for (const Place& place : kPlaces) {
        for (const Source source :
             {Source::Sigterm, Source::Sigint, Source::Sighup, Source::MprisQuit}) {
            // With its window unloaded the player has left the bus.
            if (place.mainLoaded || source != Source::MprisQuit)
                cases.push_back({&place, source});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PlacesAndSources, QuitAtAModalPlace, testing::ValuesIn(everyCase()),
                         [](const auto& named) {
                             return std::string(named.param.place->name) + "_" +
                                    kSourceNames[int(named.param.source)];
                         });

}  // namespace
