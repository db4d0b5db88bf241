// The output's set-up, which runs on a thread of its own from the first
// open on: the program may end at any moment of it, a play waits for it a
// bounded time, and it starts nothing that outlives the program. SDL sets
// its audio up once per process, so each case runs in a process of its own.
#include "mediatestsupport.h"

#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstring>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

class SetUpTest : public testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void SetUp() override {
        ASSERT_FALSE(
            writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800).empty());
    }
    QTemporaryDir dir;
};

// A program that opens a song and ends at once, while the output's library
// is still loading, ends cleanly: the set-up never runs on under the
// program's tear-down (under ThreadSanitizer, a report ends the process
// with another status).
TEST_F(SetUpTest, OpeningAndEndingAtOnceEndsCleanly) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        expectInFreshProcess(
            [&]() -> const char* {
                WaveDevice device;
                return device.open(path("a.wav")) == MediaError::None ? nullptr
                                                                      : "the file did not open";
            },
            dir);
    }
}

// A sound server that takes the connection and never answers holds the
// set-up; the play waits for it no longer than the stated bound and fails
// saying why, and the program still ends once the server goes.
TEST_F(SetUpTest, APlayWaitsForTheSetUpABoundedTime) {
    expectInFreshProcess(
        [&]() -> const char* {
            const QByteArray socketPath = QFile::encodeName(path("server"));
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
            if (server < 0 ||
                ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(server, 4) != 0)
                return "no server socket";
            qputenv("SDL_AUDIODRIVER", "pulseaudio");
            qputenv("PULSE_SERVER", "unix:" + socketPath);
            WaveDevice device;
            if (device.open(path("a.wav")) != MediaError::None)
                return "the file did not open";
            // The play starts at once; its output, waiting for the set-up
            // on a thread of its own, fails within the bound, and the poll
            // says so.
            if (device.play() != MediaError::None)
                return "the play did not start";
            const auto start = std::chrono::steady_clock::now();
            const WaveDevice::Event event = playToEnd(device);
            const auto waited = std::chrono::steady_clock::now() - start;
            ::close(server);
            if (event != WaveDevice::Event::Failed || device.error() != MediaError::NoOutput)
                return "the play did not fail";
            if (waited > std::chrono::milliseconds(2500))
                return "the play waited longer than the bound";
            if (!device.errorText().contains(QLatin1String("still being set up after 2 seconds")) ||
                !device.errorText().contains(path("a.wav")))
                return "the play's error does not say why";
            if (device.mode() != DeviceMode::Stopped)
                return "the failed play left the device playing";
            return nullptr;
        },
        dir);
}

// With no session bus, the output's set-up makes libdbus start none: it
// would run dbus-launch (found on the PATH where it is not installed),
// which leaves a bus daemon behind the program, or hangs with the set-up
// in it.
TEST_F(SetUpTest, NoSessionBusIsStartedForTheOutput) {
    if (QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch")))
        GTEST_SKIP() << "dbus-launch is installed: libdbus runs it before any on the PATH";
    const QString launcher = path("dbus-launch");
    const QString marker = path("launched");
    {
        QFile script(launcher);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\nexit 1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::ExeOwner));
    expectInFreshProcess(
        [&]() -> const char* {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qputenv("DISPLAY", ":99");
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
            qputenv("PATH", QFile::encodeName(dir.path()) + ':' + qgetenv("PATH"));
            setDiskOutput(path("out.raw"));
            WaveDevice device;
            if (device.open(path("a.wav")) != MediaError::None)
                return "the file did not open";
            if (device.play() != MediaError::None || playToEnd(device) != WaveDevice::Event::Ended)
                return "the play failed";
            closeAndWait(device);
            if (QFileInfo::exists(marker))
                return "dbus-launch was run";
            return nullptr;
        },
        dir);
}

}  // namespace
