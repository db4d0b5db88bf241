// Every WAV encoding the device reads reaches the output sample for sample,
// from the first frame to the last, and the device reports its length and
// end position in milliseconds.
#include "mediatestsupport.h"
#include "wav_encodings.h"

#include <sndfile.h>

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

INSTANTIATE_TEST_SUITE_P(WavEncodings, EncodingTest,
                         testing::ValuesIn(tambrel::test::kWavEncodings),
                         [](const testing::TestParamInfo<Encoding>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
