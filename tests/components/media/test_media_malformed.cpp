// Damaged and odd WAV files: each either plays the sound really in it, and
// nothing else, or fails to open with a specific error naming the file.
#include "mediatestsupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 2000;  // a quarter of a second, 16-bit mono

// Stores the value low byte first whatever the host's byte order, as RIFF fields require: 1
// becomes 01 00 00 00.
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The first four characters of id are copied, so "fmt " needs its trailing space. The stored size
// counts the body alone, neither the eight header bytes nor the pad. With pad off, an odd body
// leaves the next chunk at an odd offset: "abc" takes 11 bytes instead of 12.
QByteArray chunk(const char* id, const QByteArray& body, bool pad = true) {
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (pad && body.size() % 2)
        c += '\0';
    return c;
}

// A 16-byte PCM body whose byte rate and block size follow from the arguments: by default 8000 * 1
// * 2 = 16000 bytes a second and 2 bytes a frame. The product is 32-bit unsigned and wraps for
// huge rates.
QByteArray fmtBody(quint16 channels = 1, quint32 rate = kRate) {
    return le16(1) + le16(channels) + le32(rate) + le32(rate * channels * 2) +
           le16(quint16(channels * 2)) + le16(16);
}

// Counts 16-bit samples, so a file of n channels needs n times as many for the same frames.
QByteArray pcm(int frames) {
    QByteArray data;
    // A ramp from 8000 up to 12950 that starts again every 100 samples. No sample is zero, so the
    // sound can be told from silence.
    for (int i = 0; i < frames; ++i)
        data += le16(quint16(qint16(8000 + (i % 100) * 50)));
    return data;
}

// A size of 0 means the true one, the chunks plus 4 for "WAVE"; another value is stored as given,
// so that the header can lie.
QByteArray riff(const QByteArray& chunks, quint32 size = 0) {
    return "RIFF" + le32(size ? size : quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// Only the eight header bytes: the caller appends the samples, so the declared size may differ
// from what follows.
QByteArray dataHeader(quint32 size) {
    return QByteArray("data", 4) + le32(size);
}

enum class Outcome { Plays, Fails };

struct Case {
    const char* name;
    // Called in the test body, so a case's file is built only when that case runs.
    std::function<QByteArray()> bytes;
    Outcome outcome;
    MediaError error;       // when it fails
    int framesThere = 0;    // when it plays: the frames really in the file
    const char* says = "";  // when it fails: what the text tells besides the file
};

// Found by GoogleTest through the argument's namespace; a failure then shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MalformedTest : public testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
};

TEST_P(MalformedTest, PlaysWhatIsThereOrSaysWhy) {
    const Case& c = GetParam();
    const QString wav = dir.filePath(QStringLiteral("%1.wav").arg(QLatin1String(c.name)));
    const QString out = dir.filePath(QStringLiteral("out.raw"));
    {
        // The block closes the file at its end, so that its bytes are flushed before the device
        // opens it.
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes());
    }
    setDiskOutput(out);
    WaveDevice device;
    const MediaError opened = device.open(wav);
    if (c.outcome == Outcome::Fails) {
        EXPECT_EQ(opened, c.error) << device.errorText().toStdString();
        // A refused file must leave the device as if nothing had been opened, and the play below
        // must be refused for that reason.
        EXPECT_EQ(device.mode(), DeviceMode::NotOpen);
        EXPECT_TRUE(device.errorText().contains(wav)) << device.errorText().toStdString();
        EXPECT_TRUE(device.errorText().contains(QLatin1String(c.says)))
            << device.errorText().toStdString();
        EXPECT_EQ(device.play(), MediaError::NotOpen);
        return;
    }
    ASSERT_EQ(opened, MediaError::None) << device.errorText().toStdString();
    // The length follows the samples present, not the header: truncated_data declares 4000 bytes
    // but holds 2000, so 1000 frames are expected.
    EXPECT_EQ(device.length(TimeFormat::Samples), c.framesThere);
    ASSERT_EQ(device.play(), MediaError::None);
    EXPECT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    const std::vector<float> received = readDiskOutput(out);
    const std::vector<float> there = decodeAll(wav);
    // Guards the comparison below: a reference decoded short would let a play cut short pass as
    // whole.
    ASSERT_EQ(there.size(), std::size_t(c.framesThere));
    const std::int64_t at = findRun(received, there);
    // Must stop the test on failure, since the next check uses the offset found.
    ASSERT_GE(at, 0) << "the sound in the file did not reach the output whole";
    EXPECT_EQ(firstNoiseOutside(received, at, there.size()), -1);
}

// The valid format chunk, mono 16-bit at 8000 Hz, for cases whose damage lies elsewhere.
const QByteArray kFmt = chunk("fmt ", fmtBody());

INSTANTIATE_TEST_SUITE_P(
    Corpus, MalformedTest,
    testing::Values(
        Case{"truncated_data",
             [] { return riff(kFmt + dataHeader(kFrames * 2) + pcm(kFrames / 2)); }, Outcome::Plays,
             MediaError::None, kFrames / 2},
        Case{"data_size_beyond_file",
             [] { return riff(kFmt + dataHeader(100'000'000) + pcm(kFrames)); }, Outcome::Plays,
             MediaError::None, kFrames},
        Case{"sizes_all_ones",
             [] { return riff(kFmt + dataHeader(0xFFFFFFFF) + pcm(kFrames), 0xFFFFFFFF); },
             Outcome::Plays, MediaError::None, kFrames},
        Case{"empty_file", [] { return QByteArray(); }, Outcome::Fails, MediaError::EmptyFile},
        Case{"random_bytes",
             [] {
                 QByteArray b(4096, '\0');
                 // The fixed seed gives the same bytes on every run, so a failure can be repeated.
                 QRandomGenerator gen(42);
                 for (char& ch : b)
                     ch = char(gen.bounded(256));
                 return b;
             },
             Outcome::Fails, MediaError::NotWave},
        Case{"no_fmt_chunk", [] { return riff(chunk("data", pcm(kFrames))); }, Outcome::Fails,
             MediaError::MalformedFile},
        Case{"zero_channels",
             [] { return riff(chunk("fmt ", fmtBody(0)) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::MalformedFile},
        Case{"zero_sample_rate",
             [] { return riff(chunk("fmt ", fmtBody(1, 0)) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::BadFormat, 0, "declares no channels or no sample rate"},
        Case{"fmt_size_zero", [] { return riff(chunk("fmt ", {}) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::MalformedFile},
        Case{"odd_chunk_without_pad",
             [] { return riff(kFmt + chunk("note", "abc", false) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::MalformedFile},
        Case{"header_without_frames", [] { return riff(kFmt + chunk("data", {})); }, Outcome::Fails,
             MediaError::NoFrames},
        // A header claiming 39 channels at 57,745,216 Hz once made the device
        // size its ring from it: 8 GiB.
        Case{"implausible_rate",
             [] {
                 // 156 samples make four frames of 39 channels, so the file stays tiny whatever
                 // its header claims.
                 return riff(chunk("fmt ", fmtBody(39, 57'745'216)) + chunk("data", pcm(39 * 4)));
             },
             Outcome::Fails, MediaError::FormatBeyondOutput, 0, "39 channels at 57745216 Hz"},
        Case{"nine_channels",
             [] { return riff(chunk("fmt ", fmtBody(9)) + chunk("data", pcm(9 * kFrames))); },
             Outcome::Fails, MediaError::FormatBeyondOutput, 0, "9 channels at 8000 Hz"},
        // Blocks of such rates last seconds, and closing an output waits two.
        Case{"rate_1_hz",
             [] { return riff(chunk("fmt ", fmtBody(1, 1)) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::FormatBeyondOutput, 0, "1 channels at 1 Hz"},
        Case{"rate_100_hz",
             [] { return riff(chunk("fmt ", fmtBody(1, 100)) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::FormatBeyondOutput, 0, "at 100 Hz"},
        Case{"rate_3999_hz",
             [] { return riff(chunk("fmt ", fmtBody(2, 3999)) + chunk("data", pcm(kFrames))); },
             Outcome::Fails, MediaError::FormatBeyondOutput, 0, "2 channels at 3999 Hz"},
        Case{"rate_4000_hz",
             [] { return riff(chunk("fmt ", fmtBody(1, 4000)) + chunk("data", pcm(kFrames))); },
             Outcome::Plays, MediaError::None, kFrames},
        // MPEG audio in a WAV whose data holds no MPEG frame.
        Case{"mpeg_without_frames",
             [] {
                 // Built by hand because fmtBody writes only PCM. The 12 is the count of extension
                 // bytes after it: 2 + 4 + 2 + 2 + 2.
                 const QByteArray fmt = le16(0x55) + le16(1) + le32(44100) + le32(16000) + le16(1) +
                                        le16(0) + le16(12) + le16(1) + le32(2) + le16(417) +
                                        le16(1) + le16(1393);
                 // An MPEG frame starts with a byte of all ones, which a run of 0x01 never
                 // contains.
                 return riff(chunk("fmt ", fmt) + chunk("data", QByteArray(20000, '\x01')));
             },
             Outcome::Fails, MediaError::MalformedFile, 0, "sound data could not be decoded"},
        Case{"huge_list_chunk",
             [] {
                 // Written without chunk(), which would store the true size. The declared size
                 // reaches far past the end of the file, so skipping the list by it also passes
                 // over the data chunk behind it.
                 return riff(kFmt + QByteArray("LIST", 4) + le32(0x7FFFFFF0) + "INFO" +
                             chunk("data", pcm(kFrames)));
             },
             Outcome::Fails, MediaError::MalformedFile}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
