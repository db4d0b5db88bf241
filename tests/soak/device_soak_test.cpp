// The wave-audio device opened, played and closed over and over: memory,
// open files and threads stay where they were after the warm-up.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>

#include "mediatestsupport.h"
#include "soakprobe.h"

using tambrel::media::DeviceMode;
using tambrel::media::MediaError;
using tambrel::media::WaveDevice;

TEST(DeviceSoak, OpenPlayCloseCyclesLeaveNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    // Two seconds: more than the ring holds, so the feeder thread is running
    // when each cycle closes the device.
    tambrel::media::test::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 88200);

    WaveDevice device;
    auto cycle = [&] {
        ASSERT_EQ(device.open(path), MediaError::None) << device.errorText().toStdString();
        ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
        ASSERT_TRUE(device.isFeeding());
        device.close();
        ASSERT_EQ(device.mode(), DeviceMode::NotOpen);
    };
    for (int i = 0; i < 20; ++i)
        cycle();
    const soak::Usage before = soak::settle(soak::usage());

    const int count = soak::cycles(100, 1000);
    for (int i = 0; i < count && !testing::Test::HasFatalFailure(); ++i)
        cycle();

    // The last cycle, waited on: the output really played from the ring.
    ASSERT_EQ(device.open(path), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    EXPECT_TRUE(tambrel::media::test::waitUntil(
        [&] { return device.position(tambrel::media::TimeFormat::Samples) > 0; }));
    device.close();

    soak::expectNoGrowth("device open/play/close", before, soak::settle(before));
}
