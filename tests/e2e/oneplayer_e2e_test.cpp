// One player per session, with the real program on a virtual display and a
// session bus of its own (the test runs under dbus-run-session and
// xvfb-run): a later launch hands its file to the running player and ends,
// launches at the same moment end with one player, --new-instance and a
// player that does not answer give a second one, and with no bus each
// launch plays on its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <iostream>
#include <list>

#include "wav_file.h"

namespace {

// The tests start real player processes through launch() and judge them from outside: by the names
// on the session bus, by the MPRIS properties that plays() reads, and by the windows xdotool
// lists. The name below is the one a sole player owns and also the start of the name of an extra
// instance, so one filter finds both kinds.
constexpr const char* kService = "org.mpris.MediaPlayer2.tambrel";

// Checks `done` at least once, and looks at the deadline only between checks, so a condition that
// blocks on a bus call can overrun `seconds`.
bool waitFor(const std::function<bool()>& done, int seconds = 30) {
    QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Without this, the test's own objects would stand still while it waits: QProcess would
        // not notice that a launch ended, the covering window would not be shown, and SilentPlayer
        // would get no call. processEvents returns early when nothing is pending, so the sleep
        // keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

// Stands in for a player that has the name but never answers a launch.
class SilentPlayer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tambrel.TambrelMM.Session")
public:
    int calls = 0;
public slots:
    // QtDBus fills in the trailing message parameter itself; on the bus the method takes just the
    // byte array.
    void Activate(const QByteArray&, const QDBusMessage& message) {
        // QtDBus would otherwise send an empty reply as soon as the slot returns. No reply is sent
        // later either, so the caller is left to its own time limit.
        message.setDelayedReply(true);
        ++calls;
    }
};

class OnePlayerPerSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/bootstrap installs it)";
        ASSERT_TRUE(bus.isConnected()) << "no session bus: run the test under dbus-run-session";
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a", "b"})
            ASSERT_TRUE(tambrel::test::writeSilence(song(name), 60000));
    }
    void TearDown() override {
        for (QProcess& p : players) {
            if (p.state() != QProcess::NotRunning) {
                p.terminate();
                if (!p.waitForFinished(10000))
                    p.kill();
            }
        }
        // The next test starts with the names free.
        EXPECT_TRUE(waitFor([&] { return tambrelNames().isEmpty(); }));
    }

    // The tests expect the base name as the title: song("a") is a.wav, and plays() looks for the
    // title "a".
    QString song(const char* name) const { return dir.filePath(QLatin1String(name) + ".wav"); }

    QProcess& launch(const QStringList& args,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QProcess& p = players.emplace_back();
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TAMBREL_BIN_DIR") + "/TambrelMM", args);
        // Not an ASSERT, which cannot be used in a function that returns a value; a failed start
        // is recorded and the test goes on.
        EXPECT_TRUE(p.waitForStarted());
        return p;
    }
    // Whether `p` ended by itself with status 0 within `seconds`.
    static bool endsWithZero(QProcess& p, int seconds = 10) {
        // waitForFinished() returns false for a process that has already ended, so the state is
        // looked at first.
        return (p.state() == QProcess::NotRunning || p.waitForFinished(seconds * 1000)) &&
               p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QStringList tambrelNames() {
        return bus.interface()->registeredServiceNames().value().filter(QLatin1String(kService));
    }
    // Gives an invalid QVariant when the service is absent, refuses or takes over five seconds.
    // plays() then sees an empty map or string and returns false, so it can be polled before the
    // player has its name.
    QVariant property(const QString& service, const char* name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QLatin1String(name);
        const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Whether the player under `service` plays the song `name`.
    bool plays(const QString& service, const char* name) {
        // A map inside a D-Bus variant arrives still marshalled as a QDBusArgument, which
        // qdbus_cast unpacks.
        const auto metadata = qdbus_cast<QVariantMap>(property(service, "Metadata"));
        return metadata.value(QStringLiteral("xesam:title")).toString() == QLatin1String(name) &&
               property(service, "PlaybackStatus").toString() == QLatin1String("Playing");
    }
    QStringList windows() {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--name", QStringLiteral("^Tambrel$")});
        search.waitForFinished(10000);
        // Skipping empty parts makes no output an empty list, not a list of one empty id.
        return QString::fromLocal8Bit(search.readAllStandardOutput())
            .split('\n', Qt::SkipEmptyParts);
    }
    // Whether top-level window `upper` is stacked above `lower`, as the X
    // server lists the root's children, from the top down.
    static bool above(quint64 upper, quint64 lower) {
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {"-root", "-children"});
        tree.waitForFinished(10000);
        const QString listing = QString::fromLocal8Bit(tree.readAllStandardOutput());
        const auto at = [&](quint64 id) {
            // xdotool prints ids in decimal and xwininfo in hexadecimal: 4194311 is looked for as
            // " 0x400007 ". The spaces keep an id from matching inside a longer one.
            return listing.indexOf(QStringLiteral(" 0x%1 ").arg(id, 0, 16));
        };
        // A missing `lower` gives -1, which no found position is below, so the answer is false
        // when either window is not listed.
        return at(upper) >= 0 && at(upper) < at(lower);
    }
    bool windowCountIs(int count) {
        return waitFor([&] { return windows().size() == count; });
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    QTemporaryDir dir;
    // A list, because launch() hands out references that must stay valid as more processes are
    // added, and a QProcess can be neither copied nor moved.
    std::list<QProcess> players;
};

TEST_F(OnePlayerPerSession, ASecondLaunchHandsItsFileToThePlayerAndEnds) {
    QProcess& first = launch({song("a")});
    ASSERT_TRUE(waitFor([&] { return plays(kService, "a"); })) << "the first player did not play";
    ASSERT_TRUE(windowCountIs(1));

    QElapsedTimer handed;
    handed.start();
    QProcess& second = launch({song("b")});
    ASSERT_TRUE(endsWithZero(second)) << "the second launch did not end with status 0";
    std::cout << "[ MEASURED ] second launch to its exit: " << handed.elapsed() << " ms"
              << std::endl;
    EXPECT_TRUE(waitFor([&] { return plays(kService, "b"); })) << "the player did not take b";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(windows().size(), 1);
    EXPECT_EQ(tambrelNames(), QStringList{kService});

    // With no file the launch raises the running window, here over another
    // window covering the screen.
    QWidget cover;
    cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
    cover.show();
    // The cover must be seen on top first; otherwise the check after the launch could pass without
    // any raising.
    ASSERT_TRUE(waitFor([&] { return above(cover.winId(), windows().value(0).toULongLong()); }));
    ASSERT_TRUE(endsWithZero(launch({})));
    EXPECT_TRUE(waitFor([&] { return above(windows().value(0).toULongLong(), cover.winId()); }))
        << "the running window was not raised";
    EXPECT_EQ(windows().size(), 1);
    EXPECT_TRUE(plays(kService, "b"));
}

TEST_F(OnePlayerPerSession, LaunchesAtTheSameMomentEndWithOnePlayer) {
    for (int round = 0; round < 3; ++round) {
        QProcess& one = launch({song("a")});
        QProcess& other = launch({song("b")});
        ASSERT_TRUE(waitFor([&] {
            return one.state() == QProcess::NotRunning || other.state() == QProcess::NotRunning;
        })) << "round "
            << round << ": both launches stayed";
        // Either launch may win. Should both have ended, `one` counts as the ended launch and the
        // Running check on the other fails.
        QProcess& ended = one.state() == QProcess::NotRunning ? one : other;
        QProcess& player = &ended == &one ? other : one;
        EXPECT_TRUE(endsWithZero(ended)) << "round " << round;
        EXPECT_EQ(player.state(), QProcess::Running) << "round " << round;
        EXPECT_TRUE(windowCountIs(1)) << "round " << round;
        EXPECT_EQ(tambrelNames(), QStringList{kService}) << "round " << round;
        // The file of the launch that ended plays in the one that stayed.
        EXPECT_TRUE(waitFor([&] { return plays(kService, &ended == &one ? "a" : "b"); }))
            << "round " << round;
        player.terminate();
        ASSERT_TRUE(endsWithZero(player));
        // The next round needs the name free again, or its launches would meet the old owner.
        ASSERT_TRUE(waitFor([&] { return tambrelNames().isEmpty(); }));
    }
}

TEST_F(OnePlayerPerSession, NewInstanceIsAPlayerOfItsOwnUnderItsOwnName) {
    launch({song("a")});
    ASSERT_TRUE(waitFor([&] { return plays(kService, "a"); }));
    QProcess& second = launch({"--new-instance", song("b")});
    // The name carries the process id: for process 4321 it ends in ".tambrel.instance4321".
    const QString instance = QStringLiteral("%1.instance%2").arg(kService).arg(second.processId());
    EXPECT_TRUE(waitFor([&] { return plays(instance, "b"); }));
    EXPECT_TRUE(plays(kService, "a"));
    EXPECT_TRUE(windowCountIs(2));
    EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(OnePlayerPerSession, APlayerThatDoesNotAnswerLeavesTheLaunchToPlayOnItsOwn) {
    SilentPlayer silent;
    // A connection of its own, apart from the shared one the fixture queries through, so it can be
    // dropped at the end without disturbing that one.
    QDBusConnection holder =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holder"));
    // The object is registered before the name, so a launch that finds the name also finds
    // something to call.
    ASSERT_TRUE(holder.registerObject(QStringLiteral("/org/tambrel/TambrelMM"), &silent,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(holder.registerService(QLatin1String(kService)));

    QElapsedTimer started;
    started.start();
    QProcess& p = launch({song("a")});
    const QString instance = QStringLiteral("%1.instance%2").arg(kService).arg(p.processId());
    EXPECT_TRUE(waitFor([&] { return plays(instance, "a"); }));
    std::cout << "[ MEASURED ] launch to playing on its own: " << started.elapsed() << " ms"
              << std::endl;
    // The launch did try the silent owner, and tried it just once before playing on its own.
    EXPECT_EQ(silent.calls, 1);
    EXPECT_TRUE(windowCountIs(1));
    // TearDown waits for this name to go but ends only the launched processes, so the test gives
    // it up itself.
    holder.unregisterService(QLatin1String(kService));
    QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
}

TEST_F(OnePlayerPerSession, WithNoSessionBusEveryLaunchIsAPlayer) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the launched players get the dead address. The fixture stays on the real bus, where the
    // last check can see that neither player took a name.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/bus"));
    QProcess& first = launch({song("a")}, env);
    // With no bus there are no properties to ask for, so windows and process states are the
    // evidence here.
    ASSERT_TRUE(windowCountIs(1));
    QProcess& second = launch({song("b")}, env);
    EXPECT_TRUE(windowCountIs(2));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_TRUE(tambrelNames().isEmpty());
}

}  // namespace

#include "oneplayer_e2e_test.moc"
