// bench_media_play [--open-only | --transitions | --bar | --idle SECONDS] FILE
// Opens FILE on the wave-audio device and plays it to the end (or only opens
// it), printing how long the open took. With --transitions it instead goes
// through open, play, pause, play, stop, play, seek, close and open again, printing
// for each step how long the call held the caller's thread and, for each
// play, how long until the output took its first frames. With --bar it
// presses the bar's buttons in turn, each while playing (Next, Play after
// it, a far seek, Back, Step, Stop, Play after it, Pause, Play after it),
// printing how long each held the caller's thread, the longest poll()
// while the play went on, and how long until the output took frames. With --idle it
// leaves the device SECONDS in each state it rests in (opened and never
// played, played to the end, stopped, paused), and playing for comparison,
// printing each state's name as it begins, for idle.sh to count the
// process's wake-ups.
#include <tambrel/media/wavedevice.h>

#include <QCoreApplication>
#include <algorithm>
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

// How long each of the bar's commands holds the caller's thread, and the
// longest poll() until the output took frames again.
int bar(WaveDevice& device, const QString& file) {
    if (device.open(file) != MediaError::None)
        return 1;
    // Polls as the bar's timer does until the position moves past `from`.
    const auto playsOn = [&](const char* name, std::int64_t from) {
        const auto start = Clock::now();
        double longestPoll = 0;
        while (device.position(TimeFormat::Samples) <= from) {
            if (msSince(start) > 60000)
                return false;
            const auto polled = Clock::now();
            if (device.poll() == WaveDevice::Event::Failed)
                return false;
            longestPoll = std::max(longestPoll, msSince(polled));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::printf("%s_longest_poll_ms %.2f\n%s_first_frames_ms %.2f\n", name, longestPoll, name,
                    msSince(start));
        return true;
    };
    const auto press = [&](const char* name, const std::function<void()>& call) {
        std::printf("%s_call_ms %.2f\n", name, timed(call));
        return device.error() == MediaError::None;
    };
    const auto ms = [&] { return device.position(TimeFormat::Milliseconds); };
    const std::int64_t length = device.length(TimeFormat::Milliseconds);
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    bool ok = press("play", [&] { device.play(); }) && playsOn("play", 0);
    settle();
    // Next while playing: at the end, so the play ends, and Play starts over.
    ok = ok && press("next", [&] { device.seek(length, TimeFormat::Milliseconds); });
    while (ok && device.mode() == DeviceMode::Playing && device.poll() == WaveDevice::Event::None)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ok = ok && press("play_after_next", [&] { device.play(); }) && playsOn("play_after_next", 0);
    settle();
    const std::int64_t far = length - 60000;
    ok = ok && press("far_seek", [&] { device.seek(far, TimeFormat::Milliseconds); }) &&
         playsOn("far_seek", far * device.sampleRate() / 1000);
    settle();
    std::int64_t at = ms() - 5000;
    ok = ok && press("back", [&] { device.seek(ms() - 5000, TimeFormat::Milliseconds); }) &&
         playsOn("back", at * device.sampleRate() / 1000);
    settle();
    at = ms() + 5000;
    ok = ok && press("step", [&] { device.seek(ms() + 5000, TimeFormat::Milliseconds); }) &&
         playsOn("step", at * device.sampleRate() / 1000);
    settle();
    ok = ok && press("stop", [&] { device.stop(); });
    settle();
    at = device.position(TimeFormat::Samples);
    ok = ok && press("play_after_stop", [&] { device.play(); }) && playsOn("play_after_stop", at);
    settle();
    ok = ok && press("pause", [&] { device.pause(); });
    settle();
    at = device.position(TimeFormat::Samples);
    ok = ok && press("play_after_pause", [&] { device.play(); }) && playsOn("play_after_pause", at);
    settle();
    ok = ok && press("close", [&] { device.close(); });
    return ok ? 0 : 1;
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
    if (args.contains(QStringLiteral("--bar"))) {
        const int status = bar(device, file);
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
