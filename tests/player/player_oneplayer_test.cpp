// One player per session, in one process on a private session bus: the
// first OnePlayer takes the name, a later one hands its file over and is
// answered while the player's own thread is busy (here: blocked in that very
// call), and a player that has unloaded lets a launch play on its own.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include "mpris.h"
#include "oneplayer.h"
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::MprisService;
using tambrel::OnePlayer;
using tambrel::media::DeviceMode;

namespace {

QString instanceName() {
    return QStringLiteral("%1.instance%2")
        .arg(QLatin1String(MprisService::kServiceName))
        .arg(QCoreApplication::applicationPid());
}

class PlayerOnePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run the test under dbus-run-session";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(p.shown());
        ASSERT_FALSE(session->handedOver());
        ASSERT_EQ(session->serviceName(), MprisService::kServiceName);
    }
    QString writeSong(const QByteArray& name) {
        const QString path = QFile::decodeName(QFile::encodeName(dir.path()) + '/' + name);
        EXPECT_TRUE(writeSilence(path, 30000));
        return path;
    }
    bool plays(const QString& path) {
        return waitUntil([&] {
            return p.form.SongPath == path && p.form.ui.MMControl1->mode() == DeviceMode::Playing;
        });
    }

    // A launch's own connection to the bus, as another process has.
    QDBusConnection launchBus() {
        const QString name = QStringLiteral("launch%1").arg(++launches);
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    int launches = 0;
    QTemporaryDir dir;
    PlayerWindow p;
    std::unique_ptr<OnePlayer> session = std::make_unique<OnePlayer>(QString(), false);
};

// The first hand-over comes before this thread has processed any event.
TEST_F(PlayerOnePlayer, ALaterLaunchHandsItsFileOverAndEnds) {
    session->serve(p.form);
    for (const QByteArray& name :
         {QByteArray("Plain.wav"), QByteArray("Caf\xc3\xa9 \xe2\x98\x95.wav")}) {
        const QString song = writeSong(name);
        const OnePlayer launch(song, false, launchBus());
        EXPECT_TRUE(launch.handedOver()) << name.toHex().toStdString();
        EXPECT_TRUE(plays(song)) << name.toHex().toStdString();
    }
}

TEST_F(PlayerOnePlayer, WhatIsHandedInBeforeTheWindowServesIsTakenThen) {
    const QString song = writeSong("Early.wav");
    ASSERT_TRUE(OnePlayer(song, false, launchBus()).handedOver());
    formsrt::waitForEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(p.form.SongPath.isEmpty());
    session->serve(p.form);
    EXPECT_TRUE(plays(song));
}

TEST_F(PlayerOnePlayer, ALaunchWithoutAFileShowsTheWindowAgain) {
    session->serve(p.form);
    for (const auto hide :
         {+[](QWidget& w) { w.hide(); }, +[](QWidget& w) { w.showMinimized(); }}) {
        hide(*p.form.window());
        ASSERT_TRUE(waitUntil(
            [&] { return !p.form.window()->isVisible() || p.form.window()->isMinimized(); }));
        EXPECT_TRUE(OnePlayer(QString(), false, launchBus()).handedOver());
        EXPECT_TRUE(waitUntil(
            [&] { return p.form.window()->isVisible() && !p.form.window()->isMinimized(); }));
    }
    EXPECT_TRUE(p.form.SongPath.isEmpty());
}

TEST_F(PlayerOnePlayer, ANewInstanceOrAPlayerThatUnloadedLeavesTheLaunchItsOwn) {
    session->serve(p.form);
    const OnePlayer separate(QString(), true, launchBus());
    EXPECT_FALSE(separate.handedOver());
    EXPECT_EQ(separate.serviceName(), instanceName());

    // The name stays while the process lives on; the unloaded window takes
    // nothing more.
    p.form.unload();
    ASSERT_TRUE(waitUntil([&] { return !p.form.isLoaded(); }));
    const OnePlayer launch(writeSong("Late.wav"), false, launchBus());
    EXPECT_FALSE(launch.handedOver());
    EXPECT_EQ(launch.serviceName(), instanceName());
}

// The session's player leaving the bus frees the name for the next launch.
TEST_F(PlayerOnePlayer, ThePlayerLeavingTheBusFreesTheNameForTheNext) {
    session->serve(p.form);
    {
        const MprisService mpris(p.form, session->serviceName());
        ASSERT_TRUE(mpris.isRegistered());
    }
    session.reset();
    const OnePlayer next(QString(), false, launchBus());
    EXPECT_FALSE(next.handedOver());
    EXPECT_EQ(next.serviceName(), MprisService::kServiceName);
}

}  // namespace
