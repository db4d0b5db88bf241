// Encodings that cannot seek (GSM 6.10, G.721): a seek returns at once with
// the position already there, the feeder thread reads forward to it, and
// what it reads is always the file that was opened, whatever has been put
// at its path since.
#include "mediatestsupport.h"
#include "wav_encodings.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

constexpr int kRate = 8000;

using Encoding = tambrel::test::WavEncoding;

const std::vector<Encoding> kEncodings = tambrel::test::unseekableWavEncodings();

// What is put at the song's path while it plays.
enum class Replacement { RenamedOver8Channels, Overwritten8Channels, Overwritten2Channels, Fifo };

struct Case {
    const char* name;
    Replacement replacement;
    // Played on from the seek's frame, or failed naming the file.
    bool playsOn;
};

const Case kCases[] = {
    {"renamed_over_8ch", Replacement::RenamedOver8Channels, true},
    {"overwritten_8ch", Replacement::Overwritten8Channels, false},
    {"overwritten_2ch", Replacement::Overwritten2Channels, false},
    {"fifo", Replacement::Fifo, true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

using Param = std::tuple<Encoding, Case>;

class ReplacedTest : public testing::TestWithParam<Param> {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    void replace(Replacement how, int format) {
        const QString song = path("song.wav");
        switch (how) {
            case Replacement::RenamedOver8Channels:
                writeTone(path("other.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8, kRate, kRate);
                ASSERT_EQ(::rename(QFile::encodeName(path("other.wav")).constData(),
                                   QFile::encodeName(song).constData()),
                          0);
                break;
            case Replacement::Overwritten8Channels:
                writeTone(song, format, 8, kRate, kRate);
                break;
            case Replacement::Overwritten2Channels:
                writeTone(song, format, 2, kRate, kRate);
                break;
            case Replacement::Fifo:
                ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
                ASSERT_EQ(::rename(QFile::encodeName(path("fifo")).constData(),
                                   QFile::encodeName(song).constData()),
                          0);
                break;
        }
    }

    QTemporaryDir dir;
    WaveDevice device;
};

// Opens the FIFO's other end whenever something waits to read it, so that
// a reader opening it by its path is let go (to read nothing) instead of
// waiting for good.
class FifoReleaser {
public:
    explicit FifoReleaser(const QString& fifo)
        : thread_([this, name = QFile::encodeName(fifo)] {
              while (!done_.load()) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~FifoReleaser() {
        done_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_P(ReplacedTest, SeekReadsTheFileOpenedOrSaysItChanged) {
    const auto& [encoding, c] = GetParam();
    const QString song = path("song.wav");
    const std::int64_t frames = kRate;
    writeTone(song, encoding.format, 1, kRate, frames);
    // Behind where the feeder has read to once playing: it reads from the start.
    const std::int64_t seekFrame = kRate * 3 / 10;
    const std::vector<float> tail = decodeAll(song, seekFrame);
    ASSERT_FALSE(tail.empty());

    setDiskOutput(path("out-1.raw"));
    ASSERT_EQ(device.open(song), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 50; }));
    replace(c.replacement, encoding.format);
    const FifoReleaser releaser(song);

    setDiskOutput(path("out-2.raw"));
    ASSERT_EQ(device.seek(seekFrame, TimeFormat::Samples), MediaError::None);
    const WaveDevice::Event event = playToEnd(device);
    if (!c.playsOn) {
        EXPECT_EQ(event, WaveDevice::Event::Failed);
        EXPECT_EQ(device.error(), MediaError::FileChanged);
        EXPECT_TRUE(device.errorText().contains(song)) << device.errorText().toStdString();
        EXPECT_TRUE(device.errorText().contains(QLatin1String("changed on disk")));
        // The file opened is still held by the device alone: the decoder
        // that could not open over it closed only its own descriptor, and
        // the device's is closed once, with the device.
        EXPECT_EQ(openDescriptorsOn(song), 1);
        device.close();
        EXPECT_EQ(openDescriptorsOn(song), 0);
        return;
    }
    ASSERT_EQ(event, WaveDevice::Event::Ended) << device.errorText().toStdString();
    closeAndWait(device);
    const std::vector<float> received = readDiskOutput(path("out-2.raw"));
    const std::int64_t at = findRun(received, tail);
    ASSERT_GE(at, 0) << "what played after the seek is not the opened file from there";
    EXPECT_EQ(firstNoiseOutside(received, at, tail.size()), -1);
}

INSTANTIATE_TEST_SUITE_P(Songs, ReplacedTest,
                         testing::Combine(testing::ValuesIn(kEncodings), testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<Param>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).name;
                         });

// Where the descriptors of this process on `path` stand in their file.
std::vector<std::int64_t> offsetsOn(const QString& path) {
    std::vector<std::int64_t> offsets;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pos = info.readLine();  // "pos:\t<offset>"
        offsets.push_back(pos.mid(pos.indexOf(':') + 1).trimmed().toLongLong());
    }
    return offsets;
}

class SeekTest : public testing::TestWithParam<Encoding> {
protected:
    QTemporaryDir dir;
};

// A seek far into a long song decodes nothing on the caller's thread: the
// position is there at once, the file is not read on, and playing goes on
// from exactly there.
TEST_P(SeekTest, FarSeekIsAtOnceAndPlaysFromThere) {
    const QString song = dir.filePath(QStringLiteral("long.wav"));
    const std::int64_t frames = 60 * kRate;
    writeTone(song, GetParam().format, 1, kRate, frames);
    WaveDevice device;
    ASSERT_EQ(device.open(song), MediaError::None) << device.errorText().toStdString();
    const std::int64_t seekMs = 59'500;
    ASSERT_EQ(device.seek(seekMs, TimeFormat::Milliseconds), MediaError::None);
    EXPECT_EQ(device.position(TimeFormat::Milliseconds), seekMs);
    // The device's descriptor and its decoder's copy, which share an offset.
    const std::vector<std::int64_t> offsets = offsetsOn(song);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets.front(), offsets.back());
    // Well short of the bytes of one second of sound in either encoding.
    EXPECT_LT(offsets.front(), 1600) << "the song was read forward by the seek";

    const QString out = dir.filePath(QStringLiteral("out.raw"));
    setDiskOutput(out);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended) << device.errorText().toStdString();
    closeAndWait(device);
    const std::vector<float> tail = decodeAll(song, seekMs * kRate / 1000);
    const std::vector<float> received = readDiskOutput(out);
    const std::int64_t at = findRun(received, tail);
    ASSERT_GE(at, 0);
    EXPECT_EQ(firstNoiseOutside(received, at, tail.size()), -1);
}

INSTANTIATE_TEST_SUITE_P(Songs, SeekTest, testing::ValuesIn(kEncodings),
                         [](const testing::TestParamInfo<Encoding>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
