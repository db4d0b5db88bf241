// Every WAV encoding the device reads reaches the output sample for sample,
// from the first frame to the last, and the device reports its length and
// end position in milliseconds.
#include "mediatestsupport.h"
#include "wav_encodings.h"

#include <sndfile.h>

#include <QFile>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

using Encoding = tambrel::test::WavEncoding;

class EncodingTest : public testing::TestWithParam<Encoding> {
protected:
    QTemporaryDir dir;
};

TEST_P(EncodingTest, OutputReceivesEveryDecodedFrame) {
    const Encoding& e = GetParam();
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    const QString out = dir.filePath(QStringLiteral("out.raw"));
    // A quarter of a second, an odd number of frames, so a partial last block.
    const std::int64_t frames = e.rate / 4 + 7;
    const std::vector<float> decoded = writeTone(wav, e.format, e.channels, e.rate, frames);
    ASSERT_FALSE(decoded.empty()) << "fixture not written: " << sf_strerror(nullptr);
    const std::int64_t decodedFrames = std::int64_t(decoded.size()) / e.channels;

    setDiskOutput(out);
    WaveDevice device;
    ASSERT_EQ(device.open(wav), MediaError::None) << device.errorText().toStdString();
    EXPECT_EQ(device.channels(), e.channels);
    EXPECT_EQ(device.sampleRate(), e.rate);
    EXPECT_EQ(device.length(TimeFormat::Milliseconds), decodedFrames * 1000 / e.rate);
    EXPECT_EQ(device.length(TimeFormat::Samples), decodedFrames);
    EXPECT_EQ(device.position(TimeFormat::Milliseconds), 0);

    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(TimeFormat::Milliseconds), device.length(TimeFormat::Milliseconds));
    closeAndWait(device);  // the disk driver completes its file on close

    const std::vector<float> received = readDiskOutput(out);
    const std::int64_t at = findRun(received, decoded);
    ASSERT_GE(at, 0) << "the decoded samples do not reach the output whole; received "
                     << received.size() << " samples for " << decoded.size();
    // Only silence around them: nothing else was played.
    EXPECT_EQ(firstNoiseOutside(received, at, decoded.size()), -1);
}

// Every 16-bit value, from -32768 to 32767, reaches the output as value /
// 32768 exactly: three channels, so frames are split where the ring wraps,
// and longer than the ring, so it wraps several times.
TEST(Pcm16Test, EveryValueReachesTheOutputExactly) {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("ramp.wav"));
    const QString out = dir.filePath(QStringLiteral("out.raw"));
    constexpr int kChannels = 3;
    constexpr int kValues = 65536;
    std::vector<std::int16_t> ramp((kValues + kChannels - 1) / kChannels * kChannels);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int16_t(int(i % kValues) - 32768);
    SF_INFO info{};
    info.samplerate = 12000;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(wav).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(file, ramp.data(), sf_count_t(ramp.size() / kChannels)),
              sf_count_t(ramp.size() / kChannels));
    sf_close(file);
    std::vector<float> wanted(ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i)
        wanted[i] = float(ramp[i]) / 32768.0f;

    setDiskOutput(out);
    WaveDevice device;
    ASSERT_EQ(device.open(wav), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);

    const std::vector<float> received = readDiskOutput(out);
    const std::int64_t at = findRun(received, wanted);
    ASSERT_GE(at, 0) << "the samples do not reach the output whole; received " << received.size()
                     << " samples for " << wanted.size();
    EXPECT_EQ(firstNoiseOutside(received, at, wanted.size()), -1);
}

INSTANTIATE_TEST_SUITE_P(WavEncodings, EncodingTest,
                         testing::ValuesIn(tambrel::test::kWavEncodings),
                         [](const testing::TestParamInfo<Encoding>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
