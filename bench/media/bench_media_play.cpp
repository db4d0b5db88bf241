// bench_media_play [--open-only] FILE
// Opens FILE on the wave-audio device and plays it to the end (or only opens
// it), printing how long the open took.
#include "media/wavedevice.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace tambrel::media;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool openOnly = args.contains(QStringLiteral("--open-only"));
    const QString file = args.isEmpty() ? QString() : args.last();

    WaveDevice device;
    const auto start = std::chrono::steady_clock::now();
    if (device.open(file) != MediaError::None) {
        std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return 1;
    }
    const std::chrono::duration<double, std::milli> opened =
        std::chrono::steady_clock::now() - start;
    std::printf("open_ms %.2f length_ms %lld\n", opened.count(),
                static_cast<long long>(device.length(TimeFormat::Milliseconds)));
    if (openOnly)
        return 0;
    if (device.play() != MediaError::None) {
        std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return 1;
    }
    WaveDevice::Event event = WaveDevice::Event::None;
    while ((event = device.poll()) == WaveDevice::Event::None)
        std::this_thread::sleep_for(device.pollInterval());
    if (event == WaveDevice::Event::Failed) {
        std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return 1;
    }
    return 0;
}
