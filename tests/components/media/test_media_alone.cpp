// The wave-audio device in a program with no graphical part: it plays with
// nothing of Qt but its core loaded, and the sound server lists the stream
// under the program's name.
#include <SDL.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <thread>

#include "media/wavedevice.h"

using namespace tambrel::media;

namespace {

// A quarter of a second of a mono 16-bit tone at 8 kHz, written by hand.
bool writeTone(const QString& path) {
    constexpr int kRate = 8000;
    constexpr int kFrames = kRate / 4;
    QByteArray data;
    for (int i = 0; i < kFrames; ++i) {
        const qint16 sample = qToLittleEndian<qint16>((i / 10) % 2 ? 8000 : -8000);
        data.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    const auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 4);
    };
    const auto le16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 2);
    };
    const QByteArray file = "RIFF" + le32(36 + quint32(data.size())) + "WAVEfmt " + le32(16) +
                            le16(1) + le16(1) + le32(kRate) + le32(kRate * 2) + le16(2) + le16(16) +
                            "data" + le32(quint32(data.size())) + data;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(DeviceAlone, PlaysWithOnlyQtCoreAndCarriesTheProgramsName) {
    int argc = 1;
    char name[] = "test_media_alone";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Device Alone"));
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeTone(song));

    WaveDevice device;
    ASSERT_EQ(device.open(song), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.position(TimeFormat::Samples) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(device.position(TimeFormat::Samples), 0);
    const char* shown = SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME);
    EXPECT_STREQ(shown ? shown : "", "Device Alone");
    device.close();

    EXPECT_TRUE(mapped("libQt6Core.so"));
    EXPECT_FALSE(mapped("libQt6Gui.so"));
    EXPECT_FALSE(mapped("libQt6Widgets.so"));
}

}  // namespace
