// Every WAV encoding the device reads reaches the output sample for sample,
// from the first frame to the last, and the device reports its length and
// end position in milliseconds.
#include "mediatestsupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

struct Encoding {
    const char* name;
    int format;
    int channels;
    int rate;
};

void PrintTo(const Encoding& e, std::ostream* os) {
    *os << e.name;
}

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

INSTANTIATE_TEST_SUITE_P(
    WavEncodings, EncodingTest,
    testing::Values(Encoding{"pcm_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000},
                    Encoding{"pcm_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
                    Encoding{"pcm_24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000},
                    Encoding{"pcm_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 22050},
                    Encoding{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100},
                    Encoding{"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 32000},
                    Encoding{"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
                    Encoding{"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
                    Encoding{"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050},
                    Encoding{"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 11025},
                    Encoding{"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
                    Encoding{"wavex_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000},
                    Encoding{"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 44100},
                    // Output blocks larger than the feeder's chunks.
                    Encoding{"pcm_16_192k", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 192000}),
    [](const testing::TestParamInfo<Encoding>& p) { return std::string(p.param.name); });

}  // namespace
