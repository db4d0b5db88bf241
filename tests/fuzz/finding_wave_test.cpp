// Found by fuzz_wave: a 200-byte WAV whose header claims 39 channels at
// 57,745,216 frames a second makes open() allocate (and zero) an 8 GiB ring,
// sized from the header alone; with less memory than that the program dies.
// Whatever a header claims, opening must stay small.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <fstream>
#include <string>

#include "media/wavedevice.h"

namespace {

// Peak resident memory of this process so far, in bytes.
std::int64_t peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

QByteArray pcm8Wave(std::uint16_t channels, std::uint32_t rate, std::uint32_t frames) {
    auto le32 = [](std::uint32_t v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](std::uint16_t v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const std::uint32_t data = std::uint32_t(channels) * frames;
    return "RIFF" + le32(36 + data) + "WAVEfmt " + le32(16) + le16(1) + le16(channels) +
           le32(rate) + le32(rate * channels) + le16(channels) + le16(8) + "data" + le32(data) +
           QByteArray(qsizetype(data), '\x80');
}

}  // namespace

TEST(WaveFinding, AnImplausibleHeaderDoesNotTakeGigabytes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("huge-rate.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pcm8Wave(39, 57'745'216, 4));
    file.close();

    const std::int64_t before = peakResident();
    ASSERT_GT(before, 0);
    tambrel::media::WaveDevice device;
    device.open(path);
    device.close();
    EXPECT_LT(peakResident() - before, std::int64_t(64) << 20);
}
