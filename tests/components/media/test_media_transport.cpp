// The bar's command set without the bar: every command and every press from
// every mode, with the error and the mode they leave and the signals they
// send, the ends of a play, and what the owner is told to show the user.
// Nothing of Qt but its core.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <tambrel/media/transport.h>
#include "device_mode_name.h"
#include "wav_file.h"

using namespace tambrel::media;
using tambrel::test::name;
using tambrel::test::writeSilence;
using Command = Transport::Command;
using Heard = std::vector<std::string>;

namespace {

class TransportTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_media_transport";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    TransportTest() {
        song = dir.filePath(QStringLiteral("long.wav"));
        EXPECT_TRUE(writeSilence(song, 30000));
        notes = dir.filePath(QStringLiteral("notes.wav"));
        QFile f(notes);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not sounds, only words written into a file");
    }

    // Every signal of `t`, in the order sent, as text.
    void listen(Transport& t) {
        QObject::connect(&t, &Transport::modeChanged, &t,
                         [this](DeviceMode m) { heard.push_back(std::string("mode ") + name(m)); });
        QObject::connect(&t, &Transport::opened, &t, [this](const QString& file) {
            heard.push_back("opened " + fileShown(file));
        });
        QObject::connect(&t, &Transport::openFailureChanged, &t, [this](const QString& why) {
            heard.push_back(why.isEmpty() ? "open failure cleared" : "open failure");
        });
        QObject::connect(&t, &Transport::done, &t,
                         [this](int code) { heard.push_back("done " + std::to_string(code)); });
        QObject::connect(&t, &Transport::failed, &t, [this](const QString& why) {
            heard.push_back("failed" + std::string(why.contains(notes) ? " naming the file" : ""));
        });
    }

    std::string fileShown(const QString& file) const {
        return file == song ? "song" : file == notes ? "notes" : file.toStdString();
    }

    // Brings `t` into `mode` on the long song, heard nothing of it.
    void reach(Transport& t, DeviceMode mode) {
        if (mode != DeviceMode::NotOpen) {
            t.setFileName(song);
            ASSERT_EQ(t.command(Command::Open), MediaError::None) << t.errorMessage().toStdString();
        }
        if (mode == DeviceMode::Playing || mode == DeviceMode::Paused) {
            ASSERT_EQ(t.command(Command::Play), MediaError::None) << t.errorMessage().toStdString();
        }
        if (mode == DeviceMode::Paused) {
            ASSERT_EQ(t.command(Command::Pause), MediaError::None);
        }
        ASSERT_EQ(t.mode(), mode);
        heard.clear();
    }

    static void idle(int milliseconds) {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    bool waitFor(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    QTemporaryDir dir;
    QString song;
    QString notes;
    Heard heard;
};

constexpr auto NotOpen = DeviceMode::NotOpen;
constexpr auto Stopped = DeviceMode::Stopped;
constexpr auto Playing = DeviceMode::Playing;
constexpr auto Paused = DeviceMode::Paused;
const std::string kAborted = "done " + std::to_string(Transport::Aborted);
const std::string kFailure = "done " + std::to_string(Transport::Failure);

// Every command from every mode, Notify off: Open names the long song, Seek
// goes to one second; "Rewind" is no command. Play while playing and Pause
// while paused change nothing; Stop, Open and Close end a play with Aborted.
TEST_F(TransportTest, EveryCommandFromEveryMode) {
    struct Row {
        DeviceMode from;
        const char* command;
        MediaError error;
        DeviceMode after;
        Heard heard;
    };
    const MediaError None = MediaError::None;
    const MediaError Closed = MediaError::NotOpen;
    const MediaError Unknown = MediaError::UnknownCommand;
    const Row rows[] = {
        {NotOpen, "Open", None, Stopped, {"mode Stopped", "opened song"}},
        {NotOpen, "Close", None, NotOpen, {}},
        {NotOpen, "Play", Closed, NotOpen, {kFailure}},
        {NotOpen, "Pause", Closed, NotOpen, {}},
        {NotOpen, "Stop", Closed, NotOpen, {}},
        {NotOpen, "Prev", Closed, NotOpen, {}},
        {NotOpen, "Next", Closed, NotOpen, {}},
        {NotOpen, "Back", Closed, NotOpen, {}},
        {NotOpen, "Step", Closed, NotOpen, {}},
        {NotOpen, "Seek", Closed, NotOpen, {}},
        {NotOpen, "Rewind", Unknown, NotOpen, {}},

        {Stopped, "Open", None, Stopped, {"opened song"}},
        {Stopped, "Close", None, NotOpen, {"mode NotOpen"}},
        {Stopped, "Play", None, Playing, {"mode Playing"}},
        {Stopped, "Pause", None, Stopped, {}},
        {Stopped, "Stop", None, Stopped, {}},
        {Stopped, "Prev", None, Stopped, {}},
        {Stopped, "Next", None, Stopped, {}},
        {Stopped, "Back", None, Stopped, {}},
        {Stopped, "Step", None, Stopped, {}},
        {Stopped, "Seek", None, Stopped, {}},
        {Stopped, "Rewind", Unknown, Stopped, {}},

        {Playing, "Open", None, Stopped, {kAborted, "mode Stopped", "opened song"}},
        {Playing, "Close", None, NotOpen, {kAborted, "mode NotOpen"}},
        {Playing, "Play", None, Playing, {}},
        {Playing, "Pause", None, Paused, {"mode Paused"}},
        {Playing, "Stop", None, Stopped, {kAborted, "mode Stopped"}},
        {Playing, "Prev", None, Playing, {}},
        {Playing, "Next", None, Playing, {}},  // the end comes with the next poll
        {Playing, "Back", None, Playing, {}},
        {Playing, "Step", None, Playing, {}},
        {Playing, "Seek", None, Playing, {}},
        {Playing, "Rewind", Unknown, Playing, {}},

        {Paused, "Open", None, Stopped, {kAborted, "mode Stopped", "opened song"}},
        {Paused, "Close", None, NotOpen, {kAborted, "mode NotOpen"}},
        {Paused, "Play", None, Playing, {"mode Playing"}},
        {Paused, "Pause", None, Paused, {}},
        {Paused, "Stop", None, Stopped, {kAborted, "mode Stopped"}},
        {Paused, "Prev", None, Paused, {}},
        {Paused, "Next", None, Paused, {}},
        {Paused, "Back", None, Paused, {}},
        {Paused, "Step", None, Paused, {}},
        {Paused, "Seek", None, Paused, {}},
        {Paused, "Rewind", Unknown, Paused, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << name(row.from) << ", " << row.command);
        Transport t;
        listen(t);
        reach(t, row.from);
        t.setFileName(song);
        t.setTo(1000);
        EXPECT_EQ(t.command(QString::fromLatin1(row.command)), row.error);
        EXPECT_EQ(t.error(), int(row.error));
        EXPECT_EQ(t.errorMessage().isEmpty(), row.error == None);
        EXPECT_EQ(t.mode(), row.after);
        EXPECT_EQ(heard, row.heard);
    }
}

// With Notify every command ends with done(): Successful, or Failure for a
// command that failed, a name that is none, and a Play that cannot start.
TEST_F(TransportTest, NotifyEndsEveryCommandWithDone) {
    const std::string ok = "done " + std::to_string(Transport::Successful);
    Transport t;
    listen(t);
    t.setNotify(true);
    t.setFileName(song);
    struct Row {
        const char* command;
        Heard heard;
    };
    const Row rows[] = {
        {"  oPEN ", {"mode Stopped", "opened song", ok}},
        {"Step", {ok}},
        {"Rewind", {kFailure}},
        {"Play", {"mode Playing"}},  // its done() comes at its end
        {"Stop", {kAborted, "mode Stopped", ok}},
        {"Close", {"mode NotOpen", ok}},
        {"Seek", {kFailure}},
        {"Play", {kFailure}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        heard.clear();
        t.command(QString::fromLatin1(row.command));
        EXPECT_EQ(heard, row.heard);
    }
}

// What each button can do in each mode: Play always, Pause and Stop while a
// play is under way, the moves while a file is open, Record and Eject never.
TEST_F(TransportTest, WhatTheBarEnablesFollowsTheMode) {
    using B = MediaButton;
    const struct {
        DeviceMode mode;
        std::vector<B> enabled;
    } rows[] = {
        {NotOpen, {B::Play}},
        {Stopped, {B::Prev, B::Next, B::Play, B::Back, B::Step}},
        {Playing, {B::Prev, B::Next, B::Play, B::Pause, B::Back, B::Step, B::Stop}},
        {Paused, {B::Prev, B::Next, B::Play, B::Pause, B::Back, B::Step, B::Stop}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(name(row.mode));
        Transport t;
        reach(t, row.mode);
        for (int i = 0; i < kMediaButtonCount; ++i) {
            const bool expected =
                std::find(row.enabled.begin(), row.enabled.end(), B(i)) != row.enabled.end();
            EXPECT_EQ(t.can(B(i)), expected) << "button " << i;
            EXPECT_EQ(Transport::can(B(i), row.mode), expected) << "button " << i;
        }
    }
}

// A press differs from its command where the user is concerned: Pause
// toggles, and a Play that cannot start says why before its done(Failure).
TEST_F(TransportTest, PressesToggleAndTellWhyAPlayCannotStart) {
    struct Row {
        DeviceMode from;
        MediaButton button;
        MediaError error;
        DeviceMode after;
        Heard heard;
    };
    const MediaError None = MediaError::None;
    const Row rows[] = {
        {Playing, MediaButton::Pause, None, Paused, {"mode Paused"}},
        {Paused, MediaButton::Pause, None, Playing, {"mode Playing"}},
        {Stopped, MediaButton::Play, None, Playing, {"mode Playing"}},
        {Playing, MediaButton::Stop, None, Stopped, {kAborted, "mode Stopped"}},
        // Nothing chosen: nothing to say.
        {NotOpen, MediaButton::Play, MediaError::NotOpen, NotOpen, {kFailure}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << name(row.from) << ", button " << int(row.button));
        Transport t;
        listen(t);
        reach(t, row.from);
        EXPECT_EQ(t.press(row.button), row.error);
        EXPECT_EQ(t.mode(), row.after);
        EXPECT_EQ(heard, row.heard);
    }

    // After an Open that failed, a pressed Play tells why; the command does
    // not, and Close forgets the failure.
    Transport t;
    listen(t);
    heard.clear();
    t.setFileName(notes);
    EXPECT_EQ(t.command(Command::Open), MediaError::NotWave);
    EXPECT_TRUE(t.openFailure().contains(notes));
    EXPECT_EQ(heard, Heard{"open failure"});
    heard.clear();
    EXPECT_EQ(t.press(MediaButton::Play), MediaError::NotOpen);
    EXPECT_EQ(heard, (Heard{"failed naming the file", kFailure}));
    heard.clear();
    t.command(Command::Play);
    EXPECT_EQ(heard, Heard{kFailure});
    heard.clear();
    t.command(Command::Close);
    EXPECT_EQ(heard, Heard{"open failure cleared"});
    EXPECT_TRUE(t.openFailure().isEmpty());
    heard.clear();
    t.press(MediaButton::Play);
    EXPECT_EQ(heard, Heard{kFailure});
}

// A play ends by itself with the mode first, then done(Successful); status
// notices come while a file is open, every interval, and stop with it.
TEST_F(TransportTest, APlayEndsWithItsModeThenDoneAndStatusFollowsTheOpenFile) {
    const QString shortSong = dir.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(writeSilence(shortSong, 300));
    Transport t;
    listen(t);
    int updates = 0;
    QObject::connect(&t, &Transport::statusUpdate, &t, [&] { ++updates; });
    t.setUpdateInterval(20);
    idle(200);
    EXPECT_EQ(updates, 0) << "notices with no file open";
    t.setFileName(shortSong);
    t.command(Command::Open);
    t.command(Command::Play);
    heard.clear();
    ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, (Heard{"mode Stopped", "done " + std::to_string(Transport::Successful)}));
    EXPECT_EQ(t.position(), t.length());
    const int before = updates;
    EXPECT_TRUE(waitFor([&] { return updates > before + 2; })) << "notices stopped at the end";
    t.command(Command::Close);
    const int atClose = updates;
    idle(200);
    EXPECT_EQ(updates, atClose);
}

// A status timer of the test's, fired by hand.
class HandTimer final : public PeriodicTimer {
public:
    void start(int milliseconds) override {
        starts.push_back(milliseconds);
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire() { emit timeout(); }

    std::vector<int> starts;
    bool active = false;
};

// An owner's timer times the status notices instead of the transport's own:
// it runs while a file is open, at the interval, restarted by a new one, and
// each of its timeouts is one notice.
TEST_F(TransportTest, AnOwnersTimerTimesTheStatusNotices) {
    Transport t;
    int updates = 0;
    QObject::connect(&t, &Transport::statusUpdate, &t, [&] { ++updates; });
    t.setUpdateInterval(50);
    auto owned = std::make_unique<HandTimer>();
    HandTimer& timer = *owned;
    t.setStatusTimer(std::move(owned));
    EXPECT_FALSE(timer.isActive()) << "running with no file open";
    t.setFileName(song);
    ASSERT_EQ(t.command(Command::Open), MediaError::None);
    EXPECT_EQ(timer.starts, std::vector<int>{50});
    EXPECT_TRUE(timer.isActive());
    timer.fire();
    timer.fire();
    EXPECT_EQ(updates, 2);
    idle(150);
    EXPECT_EQ(updates, 2) << "the transport's own timer still runs";
    t.setUpdateInterval(20);
    EXPECT_EQ(timer.starts, (std::vector<int>{50, 20}));
    t.command(Command::Close);
    EXPECT_FALSE(timer.isActive());
}

// A file cut short while it plays: the device stops, the owner is told why,
// and the play ends with done(Failure).
TEST_F(TransportTest, AFailureWhilePlayingIsToldThenEndsThePlay) {
    const QString cut = dir.filePath(QStringLiteral("cut.wav"));
    ASSERT_TRUE(writeSilence(cut, 30000));
    Transport t;
    t.setFileName(cut);
    ASSERT_EQ(t.command(Command::Open), MediaError::None);
    ASSERT_EQ(t.command(Command::Play), MediaError::None);
    listen(t);
    QString reason;
    QObject::connect(&t, &Transport::failed, &t, [&](const QString& why) { reason = why; });
    ASSERT_TRUE(QFile::resize(cut, 2000));
    ASSERT_TRUE(waitFor([&] { return !heard.empty() && heard.back().starts_with("done"); }));
    EXPECT_EQ(heard, (Heard{"open failure", "mode Stopped", "failed", kFailure}));
    EXPECT_EQ(t.error(), int(MediaError::ReadFailed));
    EXPECT_TRUE(reason.contains(cut)) << reason.toStdString();
    EXPECT_EQ(t.openFailure(), reason);
}

}  // namespace
