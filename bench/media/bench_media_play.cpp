// bench_media_play [--open-only | --transitions | --idle SECONDS] FILE
// Opens FILE on the wave-audio device and plays it to the end (or only opens
// it), printing how long the open took. With --transitions it instead goes
// through open, play, pause, play, stop, play, seek, close and open again, printing
// for each step how long the call held the caller's thread and, for each
// play, how long until the output took its first frames. With --idle it
// leaves the device SECONDS in each state it rests in (opened and never
// played, played to the end, stopped, paused), and playing for comparison,
// printing each state's name as it begins, for idle.sh to count the
// process's wake-ups.
#include <tambrel/media/wavedevice.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using namespace tambrel::media;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times one call on this thread.
double timed(const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    return msSince(start);
}

// Plays from where the device is and waits for the output to take frames.
bool timedPlay(WaveDevice& device, const char* name) {
    const std::int64_t before = device.position(TimeFormat::Samples);
    const auto start = Clock::now();
    if (device.play() != MediaError::None)
        return false;
    const double call = msSince(start);
    while (device.position(TimeFormat::Samples) == before) {
        if (msSince(start) > 5000)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("%s_call_ms %.2f\n%s_first_frames_ms %.2f\n", name, call, name, msSince(start));
    return true;
}

int transitions(WaveDevice& device, const QString& file) {
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
    std::printf("open_call_ms %.2f\n", timed([&] { device.open(file); }));
    if (device.error() != MediaError::None)
        return 1;
    settle();
    if (!timedPlay(device, "play_after_open"))
        return 1;
    settle();
    std::printf("pause_call_ms %.2f\n", timed([&] { device.pause(); }));
    settle();
    if (!timedPlay(device, "play_after_pause"))
        return 1;
    settle();
    std::printf("stop_call_ms %.2f\n", timed([&] { device.stop(); }));
    settle();
    if (!timedPlay(device, "play_after_stop"))
        return 1;
    settle();
    // A step forward while playing, as the bar's Step button does.
    std::printf("seek_playing_call_ms %.2f\n", timed([&] {
                    device.seek(device.position(TimeFormat::Milliseconds) + 5000,
                                TimeFormat::Milliseconds);
                }));
    settle();
    std::printf("close_call_ms %.2f\n", timed([&] { device.close(); }));
    // Replacing a file that was played and is now stopped.
    device.open(file);
    device.play();
    settle();
    device.stop();
    settle();
    std::printf("reopen_call_ms %.2f\n", timed([&] { device.open(file); }));
    return device.error() == MediaError::None ? 0 : 1;
}

int idle(WaveDevice& device, const QString& file, int seconds) {
    const auto rest = [seconds](const char* state) {
        std::printf("%s\n", state);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    };
    const auto playAWhile = [&] {
        device.play();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    if (device.open(file) != MediaError::None)
        return 1;
    rest("before_play");
    device.play();
    rest("playing");
    device.seek(device.length(TimeFormat::Milliseconds) - 300, TimeFormat::Milliseconds);
    while (device.poll() == WaveDevice::Event::None)
        std::this_thread::sleep_for(device.pollInterval());
    rest("ended");
    playAWhile();
    device.stop();
    rest("stopped");
    playAWhile();
    device.pause();
    rest("paused");
    return device.error() == MediaError::None ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool openOnly = args.contains(QStringLiteral("--open-only"));
    const QString file = args.isEmpty() ? QString() : args.last();

    WaveDevice device;
    if (const qsizetype at = args.indexOf(QStringLiteral("--idle")); at >= 0) {
        const int status = idle(device, file, args.value(at + 1).toInt());
        if (status != 0)
            std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return status;
    }
    if (args.contains(QStringLiteral("--transitions"))) {
        const int status = transitions(device, file);
        if (status != 0)
            std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return status;
    }
    const auto start = Clock::now();
    if (device.open(file) != MediaError::None) {
        std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return 1;
    }
    std::printf("open_ms %.2f length_ms %lld\n", msSince(start),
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
