// Every call of the wave device from every mode: what it answers, the mode it
// leaves and, where the call decides it, the position.
#include "device_mode_name.h"
#include "mediatestsupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

// A table of 32 rows, four modes times eight calls, drives one parameterised test. For each row a
// new fixture writes two tone files and sends the sound to a disk file. The test then brings the
// device into the row's starting mode, makes the call and compares the answer, the stored error,
// the mode and the position with the row. Calls are enumerators so that rows stay plain data; one
// switch turns them into device calls, another into test names.
enum class Call { Open, OpenMissing, Play, Pause, Stop, Seek, Close, Poll };

// At the 8000 Hz of the fixture's files this is exactly frame 4000, so the position can be
// compared for equality without rounding.
constexpr std::int64_t kSeekTo = 500;    // ms
constexpr std::int64_t kLength = 10000;  // ms; nothing here plays to the end

struct Step {
    DeviceMode from;
    Call call;
    MediaError error;  // what the call answers, and error() after it
    DeviceMode after;
    std::int64_t position;  // ms after the call; -1 where it keeps going
};

constexpr DeviceMode NotOpen = DeviceMode::NotOpen;
constexpr DeviceMode Stopped = DeviceMode::Stopped;
constexpr DeviceMode Playing = DeviceMode::Playing;
constexpr DeviceMode Paused = DeviceMode::Paused;

// Each pair of mode and call appears once, and must, since the pair forms the test's name and
// GoogleTest rejects duplicates. A failed open ends in NotOpen from every mode, so a file opened
// earlier is not kept. Stop while playing or paused has -1, not 0, because it does not rewind.
const Step kSteps[] = {
    {NotOpen, Call::Open, MediaError::None, Stopped, 0},
    {NotOpen, Call::OpenMissing, MediaError::FileNotFound, NotOpen, 0},
    {NotOpen, Call::Play, MediaError::NotOpen, NotOpen, 0},
    {NotOpen, Call::Pause, MediaError::NotOpen, NotOpen, 0},
    {NotOpen, Call::Stop, MediaError::NotOpen, NotOpen, 0},
    {NotOpen, Call::Seek, MediaError::NotOpen, NotOpen, 0},
    {NotOpen, Call::Close, MediaError::None, NotOpen, 0},
    {NotOpen, Call::Poll, MediaError::None, NotOpen, 0},

    {Stopped, Call::Open, MediaError::None, Stopped, 0},
    {Stopped, Call::OpenMissing, MediaError::FileNotFound, NotOpen, 0},
    {Stopped, Call::Play, MediaError::None, Playing, -1},
    {Stopped, Call::Pause, MediaError::None, Stopped, 0},
    {Stopped, Call::Stop, MediaError::None, Stopped, 0},
    {Stopped, Call::Seek, MediaError::None, Stopped, kSeekTo},
    {Stopped, Call::Close, MediaError::None, NotOpen, 0},
    {Stopped, Call::Poll, MediaError::None, Stopped, 0},

    {Playing, Call::Open, MediaError::None, Stopped, 0},
    {Playing, Call::OpenMissing, MediaError::FileNotFound, NotOpen, 0},
    {Playing, Call::Play, MediaError::None, Playing, -1},
    {Playing, Call::Pause, MediaError::None, Paused, -1},
    {Playing, Call::Stop, MediaError::None, Stopped, -1},
    {Playing, Call::Seek, MediaError::None, Playing, -1},
    {Playing, Call::Close, MediaError::None, NotOpen, 0},
    {Playing, Call::Poll, MediaError::None, Playing, -1},

    {Paused, Call::Open, MediaError::None, Stopped, 0},
    {Paused, Call::OpenMissing, MediaError::FileNotFound, NotOpen, 0},
    {Paused, Call::Play, MediaError::None, Playing, -1},
    {Paused, Call::Pause, MediaError::None, Paused, -1},
    {Paused, Call::Stop, MediaError::None, Stopped, -1},
    {Paused, Call::Seek, MediaError::None, Paused, kSeekTo},
    {Paused, Call::Close, MediaError::None, NotOpen, 0},
    {Paused, Call::Poll, MediaError::None, Paused, -1},
};

using tambrel::test::name;

// Overloads the name() brought in by the using-declaration above, so the suite's name generator
// can apply name() to both the mode and the call.
const char* name(Call call) {
    switch (call) {
        case Call::Open:
            return "Open";
        case Call::OpenMissing:
            return "OpenMissing";
        case Call::Play:
            return "Play";
        case Call::Pause:
            return "Pause";
        case Call::Stop:
            return "Stop";
        case Call::Seek:
            return "Seek";
        case Call::Close:
            return "Close";
        case Call::Poll:
            return "Poll";
    }
    // Reached only by a value with no case above. GoogleTest allows only letters, digits and
    // underscores in test names, so a new Call needs its own case.
    return "?";
}

class DeviceCall : public testing::TestWithParam<Step> {
protected:
    DeviceCall() {
        // 8000 Hz is 8 frames per millisecond, so 8 * 10000 gives 80000 frames, or ten seconds.
        writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8 * kLength);
        writeTone(path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8 * kLength);
        setDiskOutput(path("out.raw"));
    }
    // Runs before the members are destroyed, so the device is closed while the directory holding
    // its files still exists.
    ~DeviceCall() override { closeAndWait(device); }

    QString path(const char* file) const { return dir.filePath(QLatin1String(file)); }

    // Brings the fresh device into mode the way an owner does.
    void enter(DeviceMode mode) {
        if (mode == DeviceMode::NotOpen)
            return;
        // A failed ASSERT here returns from enter() only, not from the test; the test's own check
        // of the mode afterwards stops it.
        ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
        if (mode == DeviceMode::Stopped)
            return;
        ASSERT_EQ(device.play(), MediaError::None);
        // Waiting for a position above 0 lets the test tell a kept place from a rewind: after a
        // reset to 0, the later check against the earlier position would fail.
        ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 0; }));
        if (mode == DeviceMode::Paused) {
            ASSERT_EQ(device.pause(), MediaError::None);
        }
    }

    MediaError call(Call c) {
        switch (c) {
            case Call::Open:
                // A different file from the one enter() opened, so from the other modes this
                // replaces an open file.
                return device.open(path("b.wav"));
            case Call::OpenMissing:
                return device.open(path("missing.wav"));
            case Call::Play:
                return device.play();
            case Call::Pause:
                return device.pause();
            case Call::Stop:
                return device.stop();
            case Call::Seek:
                return device.seek(kSeekTo, TimeFormat::Milliseconds);
            case Call::Close:
                device.close();
                return device.error();
            case Call::Poll:
                // Poll answers with an event, not an error, so the event is checked here and
                // error() stands in as the answer. None is right because the tone is far from its
                // end.
                EXPECT_EQ(device.poll(), WaveDevice::Event::None);
                return device.error();
        }
        return MediaError::None;
    }

    // Declared before the device, so it is destroyed after it.
    QTemporaryDir dir;
    WaveDevice device;
};

TEST_P(DeviceCall, AnswersAndLeavesTheMode) {
    const Step& s = GetParam();
    enter(s.from);
    ASSERT_EQ(device.mode(), s.from);
    // Playback may move on between this reading and the call, so it serves only as a lower bound.
    const std::int64_t before = device.position(TimeFormat::Milliseconds);

    EXPECT_EQ(call(s.call), s.error);
    EXPECT_EQ(device.error(), s.error);
    EXPECT_EQ(device.mode(), s.after);
    const std::int64_t at = device.position(TimeFormat::Milliseconds);
    if (s.position >= 0) {
        EXPECT_EQ(at, s.position);
    } else if (s.call == Call::Seek) {
        // Playing on from the place it was moved to.
        EXPECT_GE(at, kSeekTo);
    } else {
        // Halting, going on or asking keeps the place the sound had reached.
        EXPECT_GE(at, before);
        // With an earlier position of 40, say, anything from 40 to 9999 passes; a jump to the end
        // does not.
        EXPECT_LT(at, kLength);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCallFromEveryMode, DeviceCall, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<Step>& step) {
                             return std::string(name(step.param.from)) + "_" +
                                    name(step.param.call);
                         });

}  // namespace
