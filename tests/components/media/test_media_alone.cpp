// The wave-audio device in a program with no graphical part: it plays with
// nothing of Qt but its core loaded, the sound server lists the stream
// under the program's name, and the program ends with nothing of the
// output's left allocated (the address sanitizer's leak check runs on it).
#include <SDL.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include <tambrel/media/wavedevice.h>
#include "wav_file.h"

using namespace tambrel::media;
using tambrel::test::writeSilence;

namespace {

// Searches the process's own memory map for library names to show that a WaveDevice can play a
// file without the graphical Qt libraries being loaded. The test plays a short silent file to a
// moving position, and reads the map only after the close, so that what playing loaded and left
// mapped counts too.
bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(DeviceAlone, PlaysWithOnlyQtCoreAndCarriesTheProgramsName) {
    int argc = 1;
    char name[] = "test_media_alone";
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Device Alone"));
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("quiet.wav"));
    ASSERT_TRUE(writeSilence(song, 250));

    WaveDevice device;
    ASSERT_EQ(device.open(song), MediaError::None) << device.errorText().toStdString();
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    // No event loop runs here. The deadline turns an output that never advances into a failed
    // expectation instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.position(TimeFormat::Samples) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(device.position(TimeFormat::Samples), 0);
    const char* shown = SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME);
    EXPECT_STREQ(shown ? shown : "", "Device Alone");
    device.close();

    // mapped() also answers false when the map cannot be read, so finding the core library shows
    // that the two absences below mean something.
    EXPECT_TRUE(mapped("libQt6Core.so"));
    EXPECT_FALSE(mapped("libQt6Gui.so"));
    EXPECT_FALSE(mapped("libQt6Widgets.so"));
}

}  // namespace
