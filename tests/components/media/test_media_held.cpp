// The bar's commands never wait for an output: with the output's open or
// close held on a latch, each command returns, the event loop goes on, and
// nothing plays; once the latch opens, the sound goes on from the place the
// command left, whole and with nothing else heard.
#include "mediatestsupport.h"
#include "outputcloser.h"
#include "outputopener.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>

#include <tambrel/media/transport.h>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

constexpr int kRate = 8000;
constexpr std::int64_t kFrames = 6 * kRate;

// Holds whoever waits on it until it is opened; a watchdog opens it after a
// long while, so that a command that waits for what it holds fails the test
// instead of hanging it.
class Latch {
public:
    Latch() {
        watchdog_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; })) {
                timedOut_ = true;
                open_ = true;
                changed_.notify_all();
            }
        });
    }
    ~Latch() {
        open();
        watchdog_.join();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    bool timedOut() const {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool timedOut_ = false;
    int waiting_ = 0;
    std::thread watchdog_;
};

class HeldTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_media_held";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    HeldTest() {
        song = dir.filePath(QStringLiteral("song.wav"));
        all = writeTone(song, SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, kRate, kFrames);
        transport.setFileName(song);
        transport.setTimeFormat(std::int32_t(TimeFormat::Samples));
        QObject::connect(&transport, &Transport::done, &transport,
                         [this](int code) { done.push_back(code); });
    }

    ~HeldTest() override {
        OutputOpener::holdOpensOn({});
        OutputCloser::holdClosesOn({});
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // True once the event loop has run a timer's event.
    static bool eventLoopRuns() {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        return waitUntil([&] { return ran; }, std::chrono::seconds(5));
    }

    // Plays from wherever the transport is, until the output has taken a
    // block.
    void startPlaying() {
        const std::int32_t from = transport.position();
        ASSERT_EQ(transport.press(MediaButton::Play), MediaError::None);
        ASSERT_TRUE(waitUntil([&] { return transport.position() > from; }));
    }

    // Lets the sound go on for half a second (or to the end) and stops it,
    // then expects `out` to hold the song from `from` to where it stopped,
    // whole, and nothing else but silence.
    void expectHeardFrom(const QString& out, std::int64_t from) {
        ASSERT_TRUE(
            waitUntil([&] { return !done.empty() || transport.position() >= from + kRate / 2; }));
        transport.press(MediaButton::Stop);
        EXPECT_EQ(std::count(done.begin(), done.end(), int(Transport::Failure)), 0)
            << transport.errorMessage().toStdString();
        const std::int64_t to = transport.position();
        transport.command(Transport::Command::Close);
        OutputCloser::finish();
        const std::vector<float> received = readDiskOutput(out);
        const std::vector<float> heard(all.begin() + from, all.begin() + to);
        if (from >= kFrames) {
            EXPECT_EQ(firstNoiseOutside(received, 0, 0), -1);
            return;
        }
        ASSERT_FALSE(heard.empty()) << "nothing played from frame " << from;
        const std::int64_t at = findRun(received, heard);
        ASSERT_GE(at, 0) << "what played is not the song from frame " << from;
        EXPECT_EQ(firstNoiseOutside(received, at, heard.size()), -1);
    }

    QTemporaryDir dir;
    QString song;
    std::vector<float> all;
    Transport transport;
    std::vector<int> done;
};

struct Held {
    const char* name;
    // Where the transport is before the command, in milliseconds, and
    // whether it plays there.
    std::int32_t at;
    bool playing;
    std::function<void(Transport&)> command;
    std::int64_t expectedFrame;  // where the sound goes on from
};

void PrintTo(const Held& held, std::ostream* os) {
    *os << held.name;
}

const Held kHeld[] = {
    {"play", 0, false, [](Transport& t) { t.press(MediaButton::Play); }, 0},
    {"play_after_seek", 5000, false, [](Transport& t) { t.press(MediaButton::Play); }, 5 * kRate},
    {"seek_while_playing", 1000, true,
     [](Transport& t) {
         t.setTo(std::int32_t(5 * kRate));
         t.command(Transport::Command::Seek);
     },
     5 * kRate},
    {"step", 500, true, [](Transport& t) { t.press(MediaButton::Step); }, -1},
    {"back", 5500, true, [](Transport& t) { t.press(MediaButton::Back); }, -1},
    {"prev", 5500, true, [](Transport& t) { t.press(MediaButton::Prev); }, 0},
    {"next", 1000, true, [](Transport& t) { t.press(MediaButton::Next); }, kFrames},
};

class HeldOpenTest : public HeldTest, public testing::WithParamInterface<Held> {};

TEST_P(HeldOpenTest, CommandReturnsWhileTheOpenIsHeldAndPlaysOnOnceItOpens) {
    const Held& c = GetParam();
    transport.command(Transport::Command::Open);
    ASSERT_EQ(transport.error(), 0) << transport.errorMessage().toStdString();
    transport.setTo(std::int32_t(std::int64_t(c.at) * kRate / 1000));
    transport.command(Transport::Command::Seek);
    setDiskOutput(path("before.raw"));
    if (c.playing)
        startPlaying();

    const QString out = path("after.raw");
    setDiskOutput(out);
    Latch latch;
    OutputOpener::holdOpensOn([&] { latch.wait(); });
    const std::int32_t before = transport.position();
    c.command(transport);
    ASSERT_EQ(transport.error(), 0) << transport.errorMessage().toStdString();
    EXPECT_EQ(transport.mode(), DeviceMode::Playing);
    // The open is under way, held, and the event loop runs meanwhile.
    ASSERT_TRUE(waitUntil([&] { return latch.waiting() == 1; }, std::chrono::seconds(5)));
    EXPECT_TRUE(eventLoopRuns());
    const std::int32_t from = transport.position();
    const std::int64_t expected =
        c.expectedFrame >= 0
            ? c.expectedFrame
            : std::clamp<std::int64_t>(before + (c.name == std::string("back") ? -1 : 1) *
                                                    Transport::kSkipMilliseconds * kRate / 1000,
                                       0, kFrames);
    // Step and Back go from where the sound was as pressed.
    EXPECT_LE(std::abs(from - expected), c.expectedFrame >= 0 ? 0 : kRate / 2);
    EXPECT_EQ(transport.position(), from) << "something played before the output opened";
    EXPECT_TRUE(done.empty());

    latch.open();
    EXPECT_FALSE(latch.timedOut()) << "the command waited for the output to open";
    expectHeardFrom(out, from);
}

INSTANTIATE_TEST_SUITE_P(Bar, HeldOpenTest, testing::ValuesIn(kHeld),
                         [](const testing::TestParamInfo<Held>& p) { return p.param.name; });

// Stopped or paused while its output was still held, a play is given up:
// its output never takes a frame, and the next play goes on from the place
// the command left.
TEST_F(HeldTest, StopOrPauseWhileTheOpenIsHeldHearsNothing) {
    for (const MediaButton button : {MediaButton::Stop, MediaButton::Pause}) {
        SCOPED_TRACE(button == MediaButton::Stop ? "stop" : "pause");
        done.clear();
        transport.command(Transport::Command::Open);
        transport.setTo(std::int32_t(5 * kRate));
        transport.command(Transport::Command::Seek);
        const QString held = path("held.raw");
        setDiskOutput(held);
        {
            Latch latch;
            OutputOpener::holdOpensOn([&] { latch.wait(); });
            transport.press(MediaButton::Play);
            ASSERT_TRUE(waitUntil([&] { return latch.waiting() == 1; }, std::chrono::seconds(5)));
            transport.press(button);
            EXPECT_EQ(transport.position(), 5 * kRate);
            EXPECT_TRUE(eventLoopRuns());
            latch.open();
            EXPECT_FALSE(latch.timedOut());
            OutputOpener::holdOpensOn({});
        }
        const QString out =
            path(button == MediaButton::Stop ? "after-stop.raw" : "after-pause.raw");
        setDiskOutput(out);
        done.clear();
        transport.press(MediaButton::Play);
        expectHeardFrom(out, 5 * kRate);
        // The play given up opened nothing, or an output that took nothing.
        EXPECT_EQ(firstNoiseOutside(readDiskOutput(held), 0, 0), -1);
    }
}

// A seek or a stop while playing hands the output's close over and returns;
// with the close held, the next output (SDL's disk driver has one at a time)
// opens once it is done.
TEST_F(HeldTest, CommandsReturnWhileTheCloseIsHeld) {
    transport.command(Transport::Command::Open);
    setDiskOutput(path("before.raw"));
    startPlaying();
    Latch latch;
    OutputCloser::holdClosesOn([&] { latch.wait(); });
    const QString out = path("after.raw");
    setDiskOutput(out);
    transport.setTo(std::int32_t(5 * kRate));
    transport.command(Transport::Command::Seek);
    ASSERT_EQ(transport.error(), 0);
    ASSERT_TRUE(waitUntil([&] { return latch.waiting() == 1; }, std::chrono::seconds(5)));
    EXPECT_TRUE(eventLoopRuns());
    EXPECT_EQ(transport.position(), 5 * kRate);
    EXPECT_TRUE(OutputCloser::busy());
    latch.open();
    EXPECT_FALSE(latch.timedOut()) << "the seek waited for the close";
    OutputCloser::holdClosesOn({});
    expectHeardFrom(out, 5 * kRate);
}

}  // namespace
