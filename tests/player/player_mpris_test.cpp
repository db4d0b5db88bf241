// Media keys and the desktop's media panel: a client on the session bus finds
// the player, presses its bar through MPRIS, reads what it shows and hears of
// its changes; the window reacts as to clicks. With no session bus at all the
// player works as before.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iostream>
#include <limits>
#include <vector>

#include <formsrt/forms/label.h>
#include "mpris.h"
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::MprisService;
using tambrel::media::DeviceMode;

namespace {

constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr qlonglong kSecond = 1000000;  // microseconds

// The places the player announces with Seeked, as a client hears them.
class SeekedCounter : public QObject {
    Q_OBJECT
public:
    std::vector<qlonglong> heard;
public slots:
    void seeked(qlonglong position) { heard.push_back(position); }
};

class PlayerMpris : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run the test under dbus-run-session";
        ASSERT_TRUE(mpris.isRegistered());
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(p.shown());
    }
    void TearDown() override {
        if (monitor.state() != QProcess::NotRunning) {
            monitor.kill();
            monitor.waitForFinished();
        }
    }

    // A call through the bus daemon from a connection of its own; the
    // player answers while events run here.
    QDBusMessage call(const char* interface, const char* method, const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QLatin1String(MprisService::kServiceName), QLatin1String(MprisService::kObjectPath),
            QLatin1String(interface), QLatin1String(method));
        message.setArguments(args);
        QDBusPendingCall pending = client.asyncCall(message);
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); })) << method;
        formsrt::doEvents();  // the press queued by the call
        return pending.reply();
    }
    // Sends a call without waiting for its answer.
    QDBusPendingCall send(const char* interface, const char* method,
                          const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QLatin1String(MprisService::kServiceName), QLatin1String(MprisService::kObjectPath),
            QLatin1String(interface), QLatin1String(method));
        message.setArguments(args);
        return client.asyncCall(message);
    }
    void listenForSeeked() {
        ASSERT_TRUE(client.connect(QLatin1String(MprisService::kServiceName),
                                   QLatin1String(MprisService::kObjectPath), QLatin1String(kPlayer),
                                   QStringLiteral("Seeked"), &seeked, SLOT(seeked(qlonglong))));
    }
    QVariant property(const char* interface, const char* name) {
        const QDBusMessage reply = call("org.freedesktop.DBus.Properties", "Get",
                                        {QLatin1String(interface), QLatin1String(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QString status() { return property(kPlayer, "PlaybackStatus").toString(); }
    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(property(kPlayer, "Metadata").value<QDBusArgument>());
    }
    qlonglong position() { return property(kPlayer, "Position").toLongLong(); }

    // gdbus, another client, prints every signal of the player.
    void startMonitor() {
        monitor.start(
            "gdbus", {"monitor", "--session", "--dest", QLatin1String(MprisService::kServiceName)});
        ASSERT_TRUE(monitor.waitForStarted()) << "gdbus is not installed";
        // gdbus subscribes in its own time: it is listening once it hears a
        // signal sent, as the player's are, from the player's connection.
        ASSERT_TRUE(waitUntil([&] {
            QDBusConnection::sessionBus().send(QDBusMessage::createSignal(
                QLatin1String(MprisService::kObjectPath), QStringLiteral("org.tambrel.Test"),
                QStringLiteral("Listening")));
            return heard().contains("org.tambrel.Test.Listening");
        }));
    }
    QString heard() {
        monitorOutput += QString::fromUtf8(monitor.readAllStandardOutput());
        return monitorOutput;
    }
    bool hears(const QString& text) {
        return waitUntil([&] { return heard().contains(text); });
    }

    void chooseLongSong() {
        ASSERT_TRUE(dir.isValid());
        song = dir.path() + "/Long Song.wav";
        ASSERT_TRUE(writeSilence(song, 207000));
        ASSERT_TRUE(chooseSong(p.form, song).shown);
        ASSERT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
    }
    bool marqueeShown() { return p.form.ui.lblScroll1->control()->widget()->isVisible(); }

    PlayerWindow p;
    MprisService mpris{p.form};
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QTemporaryDir dir;
    QString song;
    QProcess monitor;
    QString monitorOutput;
    SeekedCounter seeked;
};

TEST_F(PlayerMpris, IsFoundOnTheBusUnderItsNames) {
    EXPECT_TRUE(client.interface()->isServiceRegistered(MprisService::kServiceName).value());
    EXPECT_EQ(property(kRoot, "Identity").toString(), "Tambrel");
    EXPECT_EQ(property(kRoot, "DesktopEntry").toString(), "org.tambrel.TambrelMM");
    EXPECT_TRUE(property(kRoot, "SupportedMimeTypes").toStringList().contains("audio/x-wav"));
    EXPECT_EQ(status(), "Stopped");
    EXPECT_EQ(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

TEST_F(PlayerMpris, PlayPauseStopAndNextPressTheBarAsClicksDo) {
    chooseLongSong();
    const QVariantMap shown = metadata();
    EXPECT_EQ(shown.value("xesam:title").toString(), "Long Song");
    EXPECT_EQ(shown.value("mpris:length").toLongLong(), 207 * kSecond);
    EXPECT_EQ(shown.value("xesam:url").toString(), QUrl::fromLocalFile(song).toString());
    ASSERT_NE(p.form.ui.lblScroll1, nullptr);
    startMonitor();

    call(kPlayer, "PlayPause");
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    EXPECT_EQ(status(), "Playing");
    EXPECT_TRUE(hears("'PlaybackStatus': <'Playing'>")) << heard().toStdString();
    // The play reaction ran, as for a click on Play.
    EXPECT_TRUE(marqueeShown());
    EXPECT_TRUE(p.form.ui.Picture1->widget()->isVisible());
    EXPECT_EQ(p.form.ui.lblSongsDuration->caption(), " Duration:  03:27");
    EXPECT_FALSE(p.form.ui.lblTitle->widget()->isVisible());

    call(kPlayer, "PlayPause");
    EXPECT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Paused; }));
    EXPECT_EQ(status(), "Paused");
    EXPECT_TRUE(hears("'PlaybackStatus': <'Paused'>")) << heard().toStdString();

    call(kPlayer, "Stop");
    EXPECT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Stopped; }));
    EXPECT_EQ(status(), "Stopped");
    EXPECT_TRUE(hears("'PlaybackStatus': <'Stopped'>")) << heard().toStdString();
    // The halt reaction ran, as for a click on Stop.
    EXPECT_FALSE(marqueeShown());
    EXPECT_FALSE(p.form.ui.Picture1->widget()->isVisible());
    EXPECT_TRUE(p.form.ui.lblTitle->widget()->isVisible());

    call(kPlayer, "Next");
    EXPECT_EQ(position(), 207 * kSecond);
    call(kPlayer, "Previous");
    EXPECT_EQ(position(), 0);
}

TEST_F(PlayerMpris, SetPositionAndSeekMoveTheBarWithinTheSong) {
    chooseLongSong();
    const QDBusObjectPath track = metadata().value("mpris:trackid").value<QDBusObjectPath>();
    startMonitor();
    call(kPlayer, "SetPosition", {QVariant::fromValue(track), 60 * kSecond});
    EXPECT_EQ(position(), 60 * kSecond);
    EXPECT_TRUE(hears("Player.Seeked (int64 60000000,)")) << heard().toStdString();
    call(kPlayer, "Seek", {5 * kSecond});
    EXPECT_EQ(position(), 65 * kSecond);
    call(kPlayer, "Seek", {-100 * kSecond});
    EXPECT_EQ(position(), 0);
    // Another track's id, or a place beyond the end, moves nothing.
    call(kPlayer, "SetPosition",
         {QVariant::fromValue(QDBusObjectPath("/org/tambrel/TambrelMM/track/99")), 9 * kSecond});
    call(kPlayer, "SetPosition", {QVariant::fromValue(track), 208 * kSecond});
    EXPECT_EQ(position(), 0);
}

// A seek from within the song by any offset ends inside it: one past the
// end lands where Next does, never back at the start.
TEST_F(PlayerMpris, SeekByAnyOffsetStopsAtTheEndsOfTheSong) {
    chooseLongSong();
    const QDBusObjectPath track = metadata().value("mpris:trackid").value<QDBusObjectPath>();
    call(kPlayer, "Next");
    const qlonglong end = position();
    ASSERT_EQ(end, 207 * kSecond);
    const struct {
        qlonglong offset;
        qlonglong expected;
    } cases[] = {{std::numeric_limits<qlonglong>::max(), end},
                 {std::numeric_limits<qlonglong>::min(), 0},
                 {1000 * kSecond, end},
                 {-1000 * kSecond, 0}};
    for (const auto& c : cases) {
        call(kPlayer, "SetPosition", {QVariant::fromValue(track), 60 * kSecond});
        ASSERT_EQ(position(), 60 * kSecond);
        call(kPlayer, "Seek", {c.offset});
        EXPECT_EQ(position(), c.expected) << "Seek(" << c.offset << ")";
    }
}

// Next and Previous are jumps: Position tells the new place and Seeked
// announces it, while playing as when stopped, from the bus as from a click.
TEST_F(PlayerMpris, NextAndPreviousAnnounceTheNewPosition) {
    chooseLongSong();
    listenForSeeked();
    call(kPlayer, "Play");
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    call(kPlayer, "Next");
    EXPECT_EQ(position(), 207 * kSecond);
    ASSERT_TRUE(waitUntil([&] { return !seeked.heard.empty(); }));
    EXPECT_EQ(seeked.heard, std::vector<qlonglong>{207 * kSecond});
    // Played to its end by the jump: stopped there, as a click on Next leaves it.
    EXPECT_TRUE(waitUntil([&] { return status() == "Stopped"; }));
    EXPECT_EQ(position(), 207 * kSecond);

    call(kPlayer, "Previous");
    EXPECT_EQ(position(), 0);
    ASSERT_TRUE(waitUntil([&] { return seeked.heard.size() == 2; }));
    EXPECT_EQ(seeked.heard.back(), 0);

    QTest::mouseClick(barButton(p.form, "nextButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return seeked.heard.size() == 3; }));
    EXPECT_EQ(seeked.heard.back(), 207 * kSecond);
    EXPECT_EQ(position(), 207 * kSecond);
}

// CanSeek follows whether a song is open, and PropertiesChanged tells it.
TEST_F(PlayerMpris, CanSeekFollowsTheOpenSong) {
    EXPECT_FALSE(property(kPlayer, "CanSeek").toBool());
    startMonitor();
    chooseLongSong();
    EXPECT_TRUE(property(kPlayer, "CanSeek").toBool());
    EXPECT_TRUE(hears("'CanSeek': <true>")) << heard().toStdString();
    const QString notASong = dir.path() + "/Not a song.wav";
    QFile text(notASong);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no RIFF header");
    text.close();
    MessageWatch messages;
    ASSERT_TRUE(chooseSong(p.form, notASong).shown);
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::NotOpen; }));
    EXPECT_FALSE(property(kPlayer, "CanSeek").toBool());
    EXPECT_TRUE(hears("'CanSeek': <false>")) << heard().toStdString();
}

// Another song chosen while one is open is a new track: PropertiesChanged
// tells its metadata, though the mode stays as it was.
TEST_F(PlayerMpris, AnotherSongChosenIsAnnouncedAsANewTrack) {
    chooseLongSong();
    const QString before = metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
    startMonitor();
    const QString second = dir.path() + "/Second Song.wav";
    ASSERT_TRUE(writeSilence(second, 5000));
    ASSERT_TRUE(chooseSong(p.form, second).shown);
    ASSERT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
    EXPECT_TRUE(hears("'xesam:title': <'Second Song'>")) << heard().toStdString();
    EXPECT_NE(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), before);
    EXPECT_FALSE(heard().contains("PlaybackStatus")) << heard().toStdString();
}

// A flood of presses costs the bar a few: waiting presses of a kind are one,
// and what they add up to is what the last leaves. Reads are answered
// meanwhile.
TEST_F(PlayerMpris, AFloodOfNextAndPreviousCostsTheBarAFewPresses) {
    chooseLongSong();
    call(kPlayer, "Play");
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    int presses = 0;
    for (auto click :
         {&tambrel::media::MMControl::nextClick, &tambrel::media::MMControl::prevClick})
        QObject::connect(p.form.ui.MMControl1, click, [&](bool&) { ++presses; });
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 500; ++i) {
        calls.push_back(send(kPlayer, "Next"));
        calls.push_back(send(kPlayer, "Previous"));
    }
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(calls.begin(), calls.end(), [](auto& c) { return c.isFinished(); });
    }));
    // The last press left the song at its start (playing on or, when a Next
    // ran it to its end first, stopped there).
    EXPECT_TRUE(waitUntil([&] { return position() < 10 * kSecond; })) << position();
    formsrt::waitForEvents(std::chrono::milliseconds(200));
    std::cout << "[ MEASURED ] presses for 1,000 calls: " << presses << std::endl;
    EXPECT_LT(presses, 100) << "of 1,000 calls";
}

TEST_F(PlayerMpris, AFloodOfSeeksIsOneJumpToWhereTheyAddUp) {
    chooseLongSong();
    call(kPlayer, "Play");
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    listenForSeeked();
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 1000; ++i)
        calls.push_back(send(kPlayer, "Seek", {kSecond / 10}));
    const QDBusPendingCall read = client.asyncCall(
        QDBusMessage::createMethodCall(
            QLatin1String(MprisService::kServiceName), QLatin1String(MprisService::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
        << QLatin1String(kPlayer) << QStringLiteral("Position"));
    EXPECT_TRUE(waitUntil([&] { return read.isFinished(); }));
    // Where the seeks add up to, from where the song played.
    EXPECT_TRUE(waitUntil([&] { return position() >= 100 * kSecond; })) << position();
    formsrt::waitForEvents(std::chrono::milliseconds(200));
    EXPECT_LT(position(), 120 * kSecond);
    std::cout << "[ MEASURED ] jumps for 1,000 calls: " << seeked.heard.size() << std::endl;
    EXPECT_LT(seeked.heard.size(), 100u) << "of 1,000 calls";
    ASSERT_FALSE(seeked.heard.empty());
    EXPECT_GE(seeked.heard.back(), 100 * kSecond);
}

// A URI beyond any local path's length is refused, and nothing changes.
TEST_F(PlayerMpris, AnOverlongUriIsRefusedWithAnError) {
    chooseLongSong();
    const QString uri = "file:///" + QString(1 << 20, 'a') + ".wav";
    MessageWatch messages;  // the bar's, were the name taken
    const QDBusMessage reply = call(kPlayer, "OpenUri", {uri});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_TRUE(reply.errorMessage().contains("16384")) << reply.errorMessage().toStdString();
    EXPECT_TRUE(p.form.SongPath == song) << "the song is no longer the one chosen";
    EXPECT_TRUE(messages.seen().empty());
}

// A panel's "open with": a local file is taken as a choice and played.
TEST_F(PlayerMpris, OpenUriChoosesAndPlaysALocalFile) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/Opened.wav";
    ASSERT_TRUE(writeSilence(path, 5000));
    call(kPlayer, "OpenUri", {QUrl::fromLocalFile(path).toString()});
    EXPECT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    EXPECT_EQ(p.form.ui.lblTitle->caption(), "Opened");
    EXPECT_EQ(metadata().value("xesam:title").toString(), "Opened");
    call(kPlayer, "OpenUri", {QStringLiteral("https://example.org/song.wav")});
    EXPECT_EQ(p.form.SongPath, path);
    // A NUL would cut the name short where it is opened, and bytes that are
    // no UTF-8 cannot be opened by a text: both are refused.
    for (const QString& refused :
         {QUrl::fromLocalFile(path).toString() + QStringLiteral("%00.txt"),
          QUrl::fromLocalFile(dir.path()).toString() + QStringLiteral("/%FF%FE%80name.wav")}) {
        call(kPlayer, "OpenUri", {refused});
        EXPECT_FALSE(waitUntil([&] { return p.form.SongPath != path; }, 1))
            << refused.toStdString() << " opened as " << p.form.SongPath.toStdString();
    }
}

// The volume is the output's, written from the bus and announced; the
// metadata carries the song's own tags where the file has them (without
// them, the title is the song's, as above).
TEST_F(PlayerMpris, VolumeIsTheOutputsAndMetadataCarriesTheFilesTags) {
    ASSERT_TRUE(dir.isValid());
    song = dir.path() + "/tagged.wav";
    ASSERT_TRUE(writeSilence(
        song, 5000, infoList({{"INAM", "A Title"}, {"IART", "An Artist"}, {"IPRD", "An Album"}})));
    ASSERT_TRUE(chooseSong(p.form, song).shown);
    const QVariantMap shown = metadata();
    EXPECT_EQ(shown.value("xesam:title").toString(), "A Title");
    EXPECT_EQ(shown.value("xesam:artist").toStringList(), QStringList{"An Artist"});
    EXPECT_EQ(shown.value("xesam:album").toString(), "An Album");

    EXPECT_EQ(property(kPlayer, "Volume").toDouble(), 1.0);
    startMonitor();
    const QDBusMessage set = call(
        "org.freedesktop.DBus.Properties", "Set",
        {QLatin1String(kPlayer), QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.5))});
    EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    EXPECT_EQ(p.form.ui.MMControl1->transport().device().volume(), 0.5);
    EXPECT_EQ(property(kPlayer, "Volume").toDouble(), 0.5);
    EXPECT_TRUE(hears("'Volume': <0.5>")) << heard().toStdString();
}

// Play with no song chosen is the bar's Play too: the window's warning.
TEST_F(PlayerMpris, PlayWithNoSongWarnsAsTheButtonDoes) {
    MessageWatch messages;
    call(kPlayer, "Play");
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    EXPECT_EQ(messages.seen()[0].text, "You Must Select a File to Play");
}

// Presses from the bus while that warning shows stack no second box over
// it; once it is answered, the next press warns again.
TEST_F(PlayerMpris, PressesWhileTheWarningShowsStackNoSecondBox) {
    int stacked = 0;
    ModalAnswer<QMessageBox> first([&](QMessageBox& box) {
        // Answers any box shown over this one, counting it.
        QTimer over;
        QObject::connect(&over, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* other = qobject_cast<QMessageBox*>(w);
                if (other && other != &box && other->isVisible()) {
                    ++stacked;
                    other->accept();
                }
            }
        });
        over.start(20);
        for (int i = 0; i < 20; ++i)
            call(kPlayer, "PlayPause");
        EXPECT_TRUE(box.isVisible()) << "the warning went by itself";
        box.accept();
    });
    send(kPlayer, "PlayPause");
    ASSERT_TRUE(waitUntil([&] { return first.seen(); })) << "no warning";
    EXPECT_EQ(stacked, 0) << "boxes stacked over the warning";

    MessageWatch again;
    call(kPlayer, "PlayPause");
    ASSERT_TRUE(waitUntil([&] { return !again.seen().empty(); })) << "no warning after the first";
    EXPECT_EQ(again.seen()[0].text, "You Must Select a File to Play");
}

TEST_F(PlayerMpris, RaiseShowsTheWindowAndQuitIsFileExit) {
    chooseLongSong();
    p.form.window()->hide();
    call(kRoot, "Raise");
    EXPECT_TRUE(waitUntil([&] { return p.form.window()->isVisible(); }));
    // The bar goes with the window; what it was told comes first.
    QString commandAtUnload;
    DeviceMode modeAtUnload = DeviceMode::Playing;
    QObject::connect(&p.form, &formsrt::Form::unloading, [&](bool&) {
        commandAtUnload = p.form.ui.MMControl1->command();
        modeAtUnload = p.form.ui.MMControl1->mode();
    });
    call(kRoot, "Quit");
    EXPECT_TRUE(waitUntil([&] { return !p.form.isLoaded(); }));
    EXPECT_EQ(modeAtUnload, DeviceMode::NotOpen);
    EXPECT_EQ(commandAtUnload.toLower(), "close");
    // With no bar left to drive, the player leaves the bus.
    EXPECT_FALSE(mpris.isRegistered());
}

// Run by itself with no session bus to be had.
TEST(PlayerMprisNoSessionBus, ThePlayerRunsAsBeforeAndSaysNothing) {
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is there; the run without one covers this";
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    MessageWatch messages;
    const MprisService mpris(p.form);
    EXPECT_FALSE(mpris.isRegistered());
    QTemporaryDir dir;
    const QString song = dir.path() + "/Short.wav";
    ASSERT_TRUE(writeSilence(song, 5000));
    ASSERT_TRUE(chooseSong(p.form, song).shown);
    QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    EXPECT_TRUE(messages.seen().empty());
}

}  // namespace

#include "player_mpris_test.moc"
