// How often the output's own thread wakes while a song plays. Each wake-up
// costs the thread a pass through the sound server's client as well, so it
// is handed about a fifth of a second of sound at a time, at every rate.
#include "mediatestsupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <optional>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

// The times SDL's playback thread of this process has gone to sleep by
// itself, once per pass of its loop; none while no such thread runs.
std::optional<long> outputThreadSleeps() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("SDLAudioP"))
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return std::nullopt;
}

struct RateCase {
    const char* name;
    int rate;
    int channels;
};

class OutputWakeupsTest : public testing::TestWithParam<RateCase> {
protected:
    QTemporaryDir dir;
    WaveDevice device;
};

// Counted over a second and a half of sound taken by the output, so that a
// busy machine, which only delays the thread, changes nothing.
TEST_P(OutputWakeupsTest, TheOutputWakesAtMostEightTimesASecondOfSound) {
    const RateCase& c = GetParam();
    const QString song = dir.filePath(QStringLiteral("a.wav"));
    writeTone(song, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.channels, c.rate, std::int64_t(c.rate) * 3);
    setDiskOutput(dir.filePath(QStringLiteral("out.raw")));
    ASSERT_EQ(device.open(song), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 300; }));
    const std::optional<long> sleepsBefore = outputThreadSleeps();
    const std::int64_t from = device.position(TimeFormat::Milliseconds);
    ASSERT_TRUE(sleepsBefore.has_value()) << "no output thread while playing";
    ASSERT_TRUE(
        waitUntil([&] { return device.position(TimeFormat::Milliseconds) >= from + 1500; }));
    const std::optional<long> sleepsAfter = outputThreadSleeps();
    const std::int64_t to = device.position(TimeFormat::Milliseconds);
    ASSERT_TRUE(sleepsAfter.has_value());
    const double perSecond = double(*sleepsAfter - *sleepsBefore) * 1000.0 / double(to - from);
    EXPECT_LE(perSecond, 8.0) << *sleepsAfter - *sleepsBefore << " over " << to - from << " ms";
    closeAndWait(device);
}

INSTANTIATE_TEST_SUITE_P(Rates, OutputWakeupsTest,
                         testing::Values(RateCase{"mono_22050", 22050, 1},
                                         RateCase{"stereo_44100", 44100, 2},
                                         RateCase{"stereo_192000", 192000, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
