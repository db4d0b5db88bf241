#include <tambrel/media/wavedevice.h>

#include "audiooutput.h"
#include "outputcloser.h"
#include "outputopener.h"
#include "wavereader.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace tambrel::media {

namespace {

constexpr std::int64_t kChunkFrames = 4096;
// The ring holds what the output wants ahead (AudioOutput::ringLength), but
// never over 1 MiB of samples (formats of many channels or high rates) nor
// under half a second, which rides out a busy machine; memory stays flat
// whatever the file's size.
constexpr std::size_t kMaxRingSamples = std::size_t(1) << 18;
constexpr std::int64_t kMinRingMilliseconds = 500;
// Shortest sleep of the feeder, and shortest and longest wait between two
// polls while playing. The end shortens the wait as it comes near, so the
// longest one only bounds how late a failed output is noticed; four polls a
// second cost a playing device a tenth of its CPU.
constexpr std::int64_t kMinSleepMs = 5;
constexpr std::int64_t kMinPollMs = 20;
constexpr std::int64_t kMaxPollMs = 1000;
// The longest an output may take to open beyond the set-up's own bound
// (AudioOutput::kSetUpWait); past it the play fails, saying so.
constexpr std::chrono::milliseconds kOpenWait{2000};

}  // namespace

struct WaveDevice::Private {
    WaveReader reader;
    // While a file is open; shared with an output still opening.
    std::shared_ptr<PlaybackBuffer> buffer;
    // Open while playing only; until it is, `opening` is.
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<OpeningOutput> opening;
    DeviceMode mode = DeviceMode::NotOpen;
    QString fileName;
    QString streamName;     // set by the owner; empty: from the file's name
    std::int64_t base = 0;  // the frame the output's count starts from
    // The frame the feeder reads forward to before it feeds, or -1. Only
    // written while no feeder runs, and by the feeder once it is there.
    std::int64_t seekTarget = -1;
    MediaError error = MediaError::None;
    QString errorText;
    double volume = 1.0;

    std::thread feeder;
    std::vector<float> chunk;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool quit = false;  // guarded by wakeMutex
    // How the feeder's stream ended, when it failed, and the decoder's words
    // (read once the feeder is gone).
    std::atomic<MediaError> feedError{MediaError::None};
    QString feedDetail;

    MediaError fail(MediaError e, const QString& detail = {}) {
        error = e;
        errorText = e == MediaError::None ? QString() : mediaErrorText(e, fileName, detail);
        return e;
    }

    const WaveReader::Format& format() const { return reader.format(); }

    std::int64_t toFrames(std::int64_t value, TimeFormat unit) const {
        switch (unit) {
            case TimeFormat::Milliseconds:
                return value * format().sampleRate / 1000;
            case TimeFormat::Samples:
                return value;
            case TimeFormat::Bytes:
                return value / format().bytesPerFrame;
        }
        return value;
    }
    std::int64_t fromFrames(std::int64_t frames, TimeFormat unit) const {
        if (mode == DeviceMode::NotOpen)
            return 0;
        switch (unit) {
            case TimeFormat::Milliseconds:
                return frames * 1000 / format().sampleRate;
            case TimeFormat::Samples:
                return frames;
            case TimeFormat::Bytes:
                return frames * format().bytesPerFrame;
        }
        return frames;
    }

    // Decodes one chunk into the ring if it has room, in place. Returns false
    // once the stream is over (end of file, or a failed read) and marked as
    // such.
    bool feedOnce() {
        const std::size_t channels = std::size_t(format().channels);
        SpscRing& ring = buffer->ring;
        const std::span<float> span = ring.writeSpan();
        if (const auto inPlace = std::min(std::int64_t(span.size() / channels), kChunkFrames);
            inPlace > 0) {
            ring.commit(std::size_t(reader.read(span.data(), inPlace)) * channels);
        } else if (ring.writable() >= channels) {
            // A frame the ring's end splits goes in through the chunk.
            ring.write(chunk.data(), std::size_t(reader.read(chunk.data(), 1)) * channels);
        }
        if (reader.frame() < format().frames && !reader.failed())
            return true;
        endStream(reader.failed() ? MediaError::ReadFailed : MediaError::None);
        return false;
    }

    void endStream(MediaError e) {
        feedError.store(e, std::memory_order_release);
        buffer->endOfStream.store(true, std::memory_order_release);
    }

    bool quitting() {
        std::lock_guard lock(wakeMutex);
        return quit;
    }

    // Reads forward to seekTarget, from the start where it lies behind.
    // Returns false when told to quit first (the rest is left for the next
    // feeder) or when the stream ended.
    bool readToSeekTarget() {
        if (seekTarget < reader.frame()) {
            if (const MediaError e = reader.rewind(&feedDetail); e != MediaError::None) {
                seekTarget = -1;
                endStream(e);
                return false;
            }
        }
        while (reader.frame() < seekTarget) {
            if (quitting())
                return false;
            const std::int64_t want = std::min(kChunkFrames, seekTarget - reader.frame());
            if (reader.read(chunk.data(), want) < want) {
                seekTarget = -1;
                endStream(MediaError::SeekFailed);
                return false;
            }
        }
        seekTarget = -1;
        return true;
    }

    void feed() {
        if (seekTarget >= 0 && !readToSeekTarget())
            return;
        const std::size_t channels = std::size_t(format().channels);
        const std::size_t halfRing = buffer->ring.capacity() / 2;
        while (feedOnce()) {
            std::unique_lock lock(wakeMutex);
            if (quit)
                return;
            if (buffer->ring.writable() / channels >= std::size_t(kChunkFrames))
                continue;
            // The ring is full: sleep until about half of it has played, so
            // the thread wakes a few times a second instead of every few ms.
            const std::size_t queued = buffer->ring.readable();
            const std::int64_t toHalf = std::int64_t(queued > halfRing ? queued - halfRing : 0);
            const auto sleep = std::chrono::milliseconds(std::max<std::int64_t>(
                toHalf / std::int64_t(channels) * 1000 / format().sampleRate, kMinSleepMs));
            if (wake.wait_for(lock, sleep, [this] { return quit; }))
                return;
        }
    }

    // Fills half the ring here, well over the output's first block, so the
    // first callback finds sound and nothing is missing at the start.
    // Returns false when the file is already wholly in the ring.
    bool prefill() {
        const std::size_t wanted = buffer->ring.capacity() / 2;
        bool more = true;
        while (more && buffer->ring.readable() < wanted)
            more = feedOnce();
        return more;
    }

    // Leaves the rest of the file to the feeder thread.
    void startFeeder() {
        {
            std::lock_guard lock(wakeMutex);
            quit = false;
        }
        feeder = std::thread([this] { feed(); });
    }

    QString currentStreamName() const {
        if (!streamName.isEmpty())
            return streamName;
        const QString name = QFileInfo(fileName).fileName();
        return name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) ? name.chopped(4) : name;
    }

    // Starts the output on a ring filled ahead, then the feeder behind it.
    // A file still to be read forward to its place is left to the feeder
    // whole: the output plays silence until the feeder is there. The output
    // opens on the opener's thread (see poll()), except one that waits for
    // nothing (a sink of nowhere).
    MediaError startOutput() {
        const bool more =
            seekTarget >= 0 || (!buffer->endOfStream.load(std::memory_order_relaxed) && prefill());
        if (AudioOutput::opensAtOnce()) {
            QString detail;
            output =
                AudioOutput::open(format().sampleRate, *buffer, currentStreamName(), {}, &detail);
            if (!output)
                return fail(MediaError::NoOutput, detail);
            output->start();
        } else {
            opening = OutputOpener::open(format().sampleRate, buffer, currentStreamName());
        }
        if (more)
            startFeeder();
        return fail(MediaError::None);
    }

    // Takes the output over once its open is over; false, saying why, when
    // it failed or is overdue.
    bool adopt() {
        if (!opening)
            return true;
        if (!opening->finished()) {
            if (std::chrono::steady_clock::now() - opening->asked() <
                AudioOutput::kSetUpWait + kOpenWait)
                return true;
            fail(MediaError::NoOutput,
                 QStringLiteral("The audio output did not open within %1 seconds.")
                     .arg(std::chrono::duration<double>(AudioOutput::kSetUpWait + kOpenWait)
                              .count()));
            return false;
        }
        QString why;
        output = opening->take(&why);
        opening.reset();
        if (!output) {
            fail(MediaError::NoOutput, why);
            return false;
        }
        // A volume set while it opened.
        output->volumeChanged();
        return true;
    }

    void stopFeeding() {
        if (!feeder.joinable())
            return;
        {
            std::lock_guard lock(wakeMutex);
            quit = true;
        }
        wake.notify_all();
        feeder.join();
    }

    // Drops the output and the feeder, keeping what the ring holds. Returns
    // true when the output dropped sound it was handed but had not played:
    // the ring then no longer follows on from what was heard.
    bool halt() {
        // An open still under way keeps the buffer its output was given.
        const bool abandoned = opening && !opening->abandon(&output);
        opening.reset();
        const bool dropped = abandoned || (output && output->dropsQueued());
        OutputCloser::retire(std::move(output));
        stopFeeding();
        if (abandoned) {
            auto fresh =
                std::make_shared<PlaybackBuffer>(buffer->ring.capacity(), buffer->channels);
            fresh->volume.store(buffer->volume.load(std::memory_order_relaxed),
                                std::memory_order_relaxed);
            buffer = std::move(fresh);
        }
        return dropped;
    }

    // Halts and puts the position at `frame`, the ring emptied. At once:
    // where the file cannot seek, the feeder reads forward to the frame
    // later, and at the end nothing is left to read.
    void reposition(std::int64_t frame) {
        halt();
        buffer->reset();
        feedError.store(MediaError::None, std::memory_order_relaxed);
        feedDetail.clear();
        base = frame;
        seekTarget = -1;
        if (frame >= format().frames)
            buffer->endOfStream.store(true, std::memory_order_relaxed);
        else if (!reader.seek(frame))
            seekTarget = frame;
        fail(MediaError::None);
    }

    std::int64_t positionFrames() const {
        if (mode == DeviceMode::NotOpen)
            return 0;
        const std::int64_t played =
            output ? output->framesPlayed() : buffer->framesPlayed.load(std::memory_order_acquire);
        return std::min(base + played, format().frames);
    }
};

WaveDevice::WaveDevice() : d(std::make_unique<Private>()) {}

WaveDevice::~WaveDevice() {
    close();
}

MediaError WaveDevice::open(const QString& path) {
    close();
    d->fileName = path;
    QString detail;
    if (const MediaError e = d->reader.open(path, &detail); e != MediaError::None)
        return d->fail(e, detail);
    if (const WaveReader::Format f = d->format(); !AudioOutput::canPlay(f.sampleRate, f.channels)) {
        d->reader.close();
        return d->fail(MediaError::FormatBeyondOutput,
                       QStringLiteral("It declares %1 channels at %2 Hz; the output plays 1 to "
                                      "%3 channels at %4 to %5 Hz.")
                           .arg(f.channels)
                           .arg(f.sampleRate)
                           .arg(AudioOutput::kMaxChannels)
                           .arg(AudioOutput::kMinSampleRate)
                           .arg(AudioOutput::kMaxSampleRate));
    }
    const auto ringSamples = [f = d->format()](std::int64_t ms) {
        return std::size_t(f.sampleRate * ms / 1000) * std::size_t(f.channels);
    };
    d->buffer = std::make_shared<PlaybackBuffer>(
        std::max(std::min(ringSamples(AudioOutput::ringLength().count()), kMaxRingSamples),
                 ringSamples(kMinRingMilliseconds)),
        d->format().channels, d->format().sixteenBit);
    d->buffer->volume.store(float(d->volume), std::memory_order_relaxed);
    d->chunk.assign(std::size_t(kChunkFrames) * std::size_t(d->format().channels), 0.0f);
    d->base = 0;
    d->seekTarget = -1;
    d->streamName.clear();
    d->mode = DeviceMode::Stopped;
    // Whatever is opened is likely played: the output's set-up, the longest
    // part of the first play, runs meanwhile.
    AudioOutput::prepare();
    return d->fail(MediaError::None);
}

void WaveDevice::close() {
    if (d->buffer)
        d->halt();
    d->buffer.reset();
    d->reader.close();
    d->chunk = {};
    d->mode = DeviceMode::NotOpen;
    d->base = 0;
    d->fail(MediaError::None);
}

MediaError WaveDevice::play() {
    if (d->mode == DeviceMode::NotOpen)
        return d->fail(MediaError::NotOpen);
    if (d->mode == DeviceMode::Playing)
        return d->fail(MediaError::None);
    if (d->positionFrames() >= d->format().frames ||
        d->buffer->drained.load(std::memory_order_acquire))
        d->reposition(0);
    if (const MediaError e = d->startOutput(); e != MediaError::None)
        return e;
    d->mode = DeviceMode::Playing;
    return d->fail(MediaError::None);
}

MediaError WaveDevice::pause() {
    if (d->mode == DeviceMode::NotOpen)
        return d->fail(MediaError::NotOpen);
    if (d->mode == DeviceMode::Playing) {
        if (d->halt())
            d->reposition(d->positionFrames());
        d->mode = DeviceMode::Paused;
    }
    return d->fail(MediaError::None);
}

MediaError WaveDevice::stop() {
    if (d->mode == DeviceMode::NotOpen)
        return d->fail(MediaError::NotOpen);
    // The output is let go first, so the position read next is the last
    // frame it took and the next play goes on from exactly there: from what
    // the ring still holds, as after a pause, unless the output dropped
    // sound it was handed or the stream failed. Where the encoding cannot
    // seek, the ring kept spares the next play reading the file forward
    // from its start to the place.
    const bool dropped = d->halt();
    d->mode = DeviceMode::Stopped;
    if (dropped || d->feedError.load(std::memory_order_acquire) != MediaError::None)
        d->reposition(d->positionFrames());
    return d->fail(MediaError::None);
}

MediaError WaveDevice::seek(std::int64_t value, TimeFormat format) {
    if (d->mode == DeviceMode::NotOpen)
        return d->fail(MediaError::NotOpen);
    const std::int64_t frame =
        std::clamp<std::int64_t>(d->toFrames(value, format), 0, d->format().frames);
    d->reposition(frame);
    if (d->mode == DeviceMode::Playing) {
        if (const MediaError e = d->startOutput(); e != MediaError::None) {
            d->mode = DeviceMode::Stopped;
            return e;
        }
    }
    return MediaError::None;
}

WaveDevice::Event WaveDevice::poll() {
    if (d->mode != DeviceMode::Playing)
        return Event::None;
    if (!d->adopt()) {
        const MediaError e = d->error;
        const QString why = d->errorText;
        d->halt();
        d->reposition(d->positionFrames());
        d->mode = DeviceMode::Stopped;
        d->error = e;
        d->errorText = why;
        return Event::Failed;
    }
    if (!d->output)
        return Event::None;  // still opening
    const bool alive = d->output->isAlive();
    if (alive && !d->buffer->drained.load(std::memory_order_acquire))
        return Event::None;
    // Closing lets what the output handed to the sound server play out.
    d->halt();
    d->mode = DeviceMode::Stopped;
    if (!alive) {
        d->fail(MediaError::NoOutput, QStringLiteral("The audio output stopped."));
        return Event::Failed;
    }
    if (const MediaError e = d->feedError.load(std::memory_order_acquire); e != MediaError::None) {
        d->fail(e, d->feedDetail);
        return Event::Failed;
    }
    return Event::Ended;
}

std::chrono::milliseconds WaveDevice::pollInterval() const {
    if (d->mode != DeviceMode::Playing)
        return std::chrono::milliseconds(kMaxPollMs);
    if (d->opening)
        return std::chrono::milliseconds(kMinPollMs);
    const std::int64_t left =
        (d->format().frames - d->positionFrames()) * 1000 / d->format().sampleRate;
    return std::chrono::milliseconds(std::clamp(left, kMinPollMs, kMaxPollMs));
}

DeviceMode WaveDevice::mode() const {
    return d->mode;
}

QString WaveDevice::fileName() const {
    return d->fileName;
}

QString WaveDevice::streamName() const {
    return d->currentStreamName();
}

void WaveDevice::setStreamName(const QString& name) {
    d->streamName = name;
}

void WaveDevice::setVolume(double volume) {
    if (std::isnan(volume))
        return;
    d->volume = float(std::clamp(volume, 0.0, 1.0));
    if (d->buffer)
        d->buffer->volume.store(float(d->volume), std::memory_order_relaxed);
    if (d->output)
        d->output->volumeChanged();
}

double WaveDevice::volume() const {
    return d->volume;
}

WaveDevice::Tags WaveDevice::tags() const {
    return d->reader.tags();
}

int WaveDevice::sampleRate() const {
    return d->format().sampleRate;
}

int WaveDevice::channels() const {
    return d->format().channels;
}

std::int64_t WaveDevice::length(TimeFormat format) const {
    return d->fromFrames(d->format().frames, format);
}

std::int64_t WaveDevice::position(TimeFormat format) const {
    return d->fromFrames(d->positionFrames(), format);
}

MediaError WaveDevice::error() const {
    return d->error;
}

QString WaveDevice::errorText() const {
    return d->errorText;
}

bool WaveDevice::isFeeding() const {
    return d->feeder.joinable();
}

}  // namespace tambrel::media
