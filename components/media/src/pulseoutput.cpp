#include "pulseoutput.h"

#include "audiooutput.h"
#include "dynamiclibrary.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

namespace tambrel::media {

namespace {

// libpulse's functions, taken from the library when a stream is first
// wanted; `error` says why there are none.
struct Pulse {
    decltype(&pa_threaded_mainloop_new) loopNew = nullptr;
    decltype(&pa_threaded_mainloop_free) loopFree = nullptr;
    decltype(&pa_threaded_mainloop_start) loopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) loopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) lock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) unlock = nullptr;
    decltype(&pa_threaded_mainloop_wait) wait = nullptr;
    decltype(&pa_threaded_mainloop_signal) signal = nullptr;
    decltype(&pa_threaded_mainloop_get_api) loopApi = nullptr;
    decltype(&pa_context_new_with_proplist) contextNew = nullptr;
    decltype(&pa_context_set_state_callback) contextStateCallback = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_get_state) contextState = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_errno) contextErrno = nullptr;
    decltype(&pa_context_rttime_new) rttimeNew = nullptr;
    decltype(&pa_rtclock_now) now = nullptr;
    decltype(&pa_strerror) strerror = nullptr;
    decltype(&pa_proplist_new) proplistNew = nullptr;
    decltype(&pa_proplist_sets) proplistSets = nullptr;
    decltype(&pa_proplist_free) proplistFree = nullptr;
    decltype(&pa_channel_map_init_auto) channelMap = nullptr;
    decltype(&pa_stream_new_with_proplist) streamNew = nullptr;
    decltype(&pa_stream_set_state_callback) streamStateCallback = nullptr;
    decltype(&pa_stream_set_write_callback) writeCallback = nullptr;
    decltype(&pa_stream_connect_playback) connectPlayback = nullptr;
    decltype(&pa_stream_get_state) streamState = nullptr;
    decltype(&pa_stream_writable_size) writableSize = nullptr;
    decltype(&pa_stream_begin_write) beginWrite = nullptr;
    decltype(&pa_stream_cancel_write) cancelWrite = nullptr;
    decltype(&pa_stream_write) write = nullptr;
    decltype(&pa_stream_cork) cork = nullptr;
    decltype(&pa_stream_flush) flush = nullptr;
    decltype(&pa_stream_drain) drain = nullptr;
    decltype(&pa_stream_update_timing_info) updateTiming = nullptr;
    decltype(&pa_stream_get_time) time = nullptr;
    decltype(&pa_stream_disconnect) streamDisconnect = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;
    decltype(&pa_operation_get_state) operationState = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;
    decltype(&pa_stream_get_index) streamIndex = nullptr;
    decltype(&pa_context_set_sink_input_volume) setVolume = nullptr;
    decltype(&pa_cvolume_set) cvolumeSet = nullptr;
    decltype(&pa_sw_volume_from_linear) fromLinear = nullptr;
    QString error;
};

const Pulse& pulse() {
    // Never destroyed, as SDL's table: a probe may outlive the program's end.
    static const Pulse* const api = [] {
        DynamicLibrary library("pulse", 0);
        auto* f = new Pulse;
        library.resolve(f->loopNew, "pa_threaded_mainloop_new");
        library.resolve(f->loopFree, "pa_threaded_mainloop_free");
        library.resolve(f->loopStart, "pa_threaded_mainloop_start");
        library.resolve(f->loopStop, "pa_threaded_mainloop_stop");
        library.resolve(f->lock, "pa_threaded_mainloop_lock");
        library.resolve(f->unlock, "pa_threaded_mainloop_unlock");
        library.resolve(f->wait, "pa_threaded_mainloop_wait");
        library.resolve(f->signal, "pa_threaded_mainloop_signal");
        library.resolve(f->loopApi, "pa_threaded_mainloop_get_api");
        library.resolve(f->contextNew, "pa_context_new_with_proplist");
        library.resolve(f->contextStateCallback, "pa_context_set_state_callback");
        library.resolve(f->contextConnect, "pa_context_connect");
        library.resolve(f->contextState, "pa_context_get_state");
        library.resolve(f->contextDisconnect, "pa_context_disconnect");
        library.resolve(f->contextUnref, "pa_context_unref");
        library.resolve(f->contextErrno, "pa_context_errno");
        library.resolve(f->rttimeNew, "pa_context_rttime_new");
        library.resolve(f->now, "pa_rtclock_now");
        library.resolve(f->strerror, "pa_strerror");
        library.resolve(f->proplistNew, "pa_proplist_new");
        library.resolve(f->proplistSets, "pa_proplist_sets");
        library.resolve(f->proplistFree, "pa_proplist_free");
        library.resolve(f->channelMap, "pa_channel_map_init_auto");
        library.resolve(f->streamNew, "pa_stream_new_with_proplist");
        library.resolve(f->streamStateCallback, "pa_stream_set_state_callback");
        library.resolve(f->writeCallback, "pa_stream_set_write_callback");
        library.resolve(f->connectPlayback, "pa_stream_connect_playback");
        library.resolve(f->streamState, "pa_stream_get_state");
        library.resolve(f->writableSize, "pa_stream_writable_size");
        library.resolve(f->beginWrite, "pa_stream_begin_write");
        library.resolve(f->cancelWrite, "pa_stream_cancel_write");
        library.resolve(f->write, "pa_stream_write");
        library.resolve(f->cork, "pa_stream_cork");
        library.resolve(f->flush, "pa_stream_flush");
        library.resolve(f->drain, "pa_stream_drain");
        library.resolve(f->updateTiming, "pa_stream_update_timing_info");
        library.resolve(f->time, "pa_stream_get_time");
        library.resolve(f->streamDisconnect, "pa_stream_disconnect");
        library.resolve(f->streamUnref, "pa_stream_unref");
        library.resolve(f->operationState, "pa_operation_get_state");
        library.resolve(f->operationUnref, "pa_operation_unref");
        library.resolve(f->streamIndex, "pa_stream_get_index");
        library.resolve(f->setVolume, "pa_context_set_sink_input_volume");
        library.resolve(f->cvolumeSet, "pa_cvolume_set");
        library.resolve(f->fromLinear, "pa_sw_volume_from_linear");
        f->error = library.error();
        return f;
    }();
    return *api;
}

// The server's buffer for the stream, and how much of it it asks for at a
// time; playback starts, and after an underrun goes on, once this much is
// queued.
constexpr pa_usec_t kTargetUsec = 2'000'000;
constexpr pa_usec_t kRequestUsec = 250'000;
constexpr pa_usec_t kStartUsec = 50'000;
// When the ring held less than the server asked for (the feeder behind),
// the rest is handed on this much later.
constexpr pa_usec_t kRetryUsec = 50'000;

// Samples of 16-bit PCM back to the integers they were: each is k / 32768
// with k a 16-bit integer, so the product is k exactly and needs no clamp.
// In blocks of constant length, which the compiler vectorises.
void narrow(const float* in, std::size_t count, std::int16_t* out) {
    constexpr std::size_t kBlock = 16;
    const auto one = [](float s) { return std::int16_t(std::int32_t(s * 32768.0f)); };
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (std::size_t j = 0; j < kBlock; ++j)
            out[i + j] = one(in[i + j]);
    }
    for (; i < count; ++i)
        out[i] = one(in[i]);
}

}  // namespace

struct PulseOutput::Stream {
    Stream(PlaybackBuffer& b, int rate) : buffer(b), sampleRate(rate) {}

    ~Stream() {
        if (!loop)
            return;
        api.lock(loop);
        dropRetry();
        if (stream)
            api.streamDisconnect(stream);
        api.unlock(loop);
        api.loopStop(loop);
        if (stream)
            api.streamUnref(stream);
        if (context) {
            api.contextDisconnect(context);
            api.contextUnref(context);
        }
        api.loopFree(loop);
    }

    const Pulse& api = pulse();
    PlaybackBuffer& buffer;
    const int sampleRate;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::atomic<bool> failed{false};
    // The rest under the loop's lock.
    pa_time_event* retry = nullptr;
    bool held = true;  // until started
    bool draining = false;
    bool drained = false;
    float appliedVolume = 1.0f;
    std::int64_t written = 0;            // frames handed to the server
    mutable std::int64_t lastHeard = 0;  // so that the position never runs back

    // 16-bit samples go to the server as such: it mixes them as they are,
    // where float samples cost it a conversion each (two and a half times
    // its CPU for the stream, onto a 16-bit sink).
    std::size_t sampleBytes() const {
        return buffer.sixteenBit ? sizeof(std::int16_t) : sizeof(float);
    }
    std::size_t frameBytes() const { return std::size_t(buffer.channels) * sampleBytes(); }
    std::uint32_t bytesFor(pa_usec_t usec) const {
        return std::uint32_t(std::uint64_t(sampleRate) * usec / 1'000'000 * frameBytes());
    }
    QString lastError() const { return QString::fromUtf8(api.strerror(api.contextErrno(context))); }

    // Waits, under the lock, until `done` holds, the connection fails, or
    // kSetUpWait passes; false unless `done` held.
    bool waitUntil(const std::function<bool()>& done) {
        bool late = false;
        struct Deadline {
            pa_threaded_mainloop* loop;
            const Pulse* api;
            bool* late;
        } deadline{loop, &api, &late};
        const auto limit = pa_usec_t(
            std::chrono::duration_cast<std::chrono::microseconds>(AudioOutput::kSetUpWait).count());
        pa_time_event* timer = api.rttimeNew(
            context, api.now() + limit,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* d = static_cast<Deadline*>(data);
                *d->late = true;
                d->api->signal(d->loop, 0);
            },
            &deadline);
        while (!done() && !late && !failed.load(std::memory_order_relaxed))
            api.wait(loop);
        api.loopApi(loop)->time_free(timer);
        return done();
    }

    // Waits for `operation` to complete; false when it could not.
    bool complete(pa_operation* operation) {
        if (!operation)
            return false;
        const bool done =
            waitUntil([&] { return api.operationState(operation) != PA_OPERATION_RUNNING; });
        api.operationUnref(operation);
        return done;
    }

    static void signalled(pa_stream*, int, void* self) {
        auto* s = static_cast<Stream*>(self);
        s->api.signal(s->loop, 0);
    }

    // Connects to the server; false, saying why, when it does not answer.
    bool connect(const QByteArray& appName, QString* error) {
        if (!api.error.isEmpty()) {
            *error = api.error;
            return false;
        }
        loop = api.loopNew();
        pa_proplist* props = api.proplistNew();
        if (!appName.isEmpty())
            api.proplistSets(props, PA_PROP_APPLICATION_NAME, appName.constData());
        api.proplistSets(props, PA_PROP_MEDIA_ROLE, "music");
        context = api.contextNew(api.loopApi(loop), appName.constData(), props);
        api.proplistFree(props);
        api.contextStateCallback(
            context,
            [](pa_context* c, void* self) {
                auto* s = static_cast<Stream*>(self);
                if (!PA_CONTEXT_IS_GOOD(s->api.contextState(c)))
                    s->failed.store(true, std::memory_order_relaxed);
                s->api.signal(s->loop, 0);
            },
            this);
        // A server is never started for the player: where none runs, SDL plays.
        if (api.contextConnect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            *error = lastError();
            return false;
        }
        api.lock(loop);
        api.loopStart(loop);
        const bool ready =
            waitUntil([this] { return api.contextState(context) == PA_CONTEXT_READY; });
        if (!ready)
            *error =
                failed.load() ? lastError() : QStringLiteral("The sound server did not answer.");
        api.unlock(loop);
        return ready;
    }

    bool startStream(const QString& name, QString* error) {
        pa_channel_map map;
        if (!api.channelMap(&map, unsigned(buffer.channels), PA_CHANNEL_MAP_WAVEEX)) {
            *error = QStringLiteral("The sound server has no layout for %1 channels.")
                         .arg(buffer.channels);
            return false;
        }
        const pa_sample_spec samples{buffer.sixteenBit ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE,
                                     std::uint32_t(sampleRate), std::uint8_t(buffer.channels)};
        const QByteArray title = name.toUtf8();
        api.lock(loop);
        pa_proplist* props = api.proplistNew();
        api.proplistSets(props, PA_PROP_MEDIA_ROLE, "music");
        stream = api.streamNew(context, title.constData(), &samples, &map, props);
        api.proplistFree(props);
        if (!stream) {
            *error = lastError();
            api.unlock(loop);
            return false;
        }
        api.streamStateCallback(
            stream,
            [](pa_stream* st, void* self) {
                auto* s = static_cast<Stream*>(self);
                if (!PA_STREAM_IS_GOOD(s->api.streamState(st)))
                    s->failed.store(true, std::memory_order_relaxed);
                s->api.signal(s->loop, 0);
            },
            this);
        api.writeCallback(
            stream, [](pa_stream*, std::size_t, void* self) { static_cast<Stream*>(self)->fill(); },
            this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = bytesFor(kTargetUsec);
        attr.prebuf = bytesFor(kStartUsec);
        attr.minreq = bytesFor(kRequestUsec);
        attr.fragsize = std::uint32_t(-1);
        const auto flags =
            pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        // The volume is the stream's on the server, so that a change is
        // heard at once, not after all that is queued; at 1 the server's
        // own choice for the stream stands.
        pa_cvolume volume;
        const float linear = buffer.volume.load(std::memory_order_relaxed);
        pa_cvolume* initial = linear == 1.0f ? nullptr : toVolume(linear, &volume);
        appliedVolume = linear;
        bool ready = api.connectPlayback(stream, nullptr, &attr, flags, initial, nullptr) == 0 &&
                     waitUntil([this] { return api.streamState(stream) == PA_STREAM_READY; });
        if (!ready)
            *error = failed.load() ? lastError()
                                   : QStringLiteral("The sound server did not take the stream.");
        api.unlock(loop);
        return ready;
    }

    pa_cvolume* toVolume(float linear, pa_cvolume* volume) const {
        return api.cvolumeSet(volume, unsigned(buffer.channels), api.fromLinear(linear));
    }

    // Gives the stream the buffer's volume when it changed.
    void applyVolume() {
        const float linear = buffer.volume.load(std::memory_order_relaxed);
        api.lock(loop);
        if (linear != appliedVolume && !failed.load()) {
            pa_cvolume volume;
            if (pa_operation* op = api.setVolume(context, api.streamIndex(stream),
                                                 toVolume(linear, &volume), nullptr, nullptr))
                api.operationUnref(op);
            appliedVolume = linear;
        }
        api.unlock(loop);
    }

    void dropRetry() {
        if (retry)
            api.loopApi(loop)->time_free(retry);
        retry = nullptr;
    }

    // Moves up to `wanted` samples from the ring to `data`, in the stream's
    // format; the samples moved.
    std::size_t take(void* data, std::size_t wanted) {
        if (!buffer.sixteenBit)
            return buffer.ring.read(static_cast<float*>(data), wanted);
        auto* out = static_cast<std::int16_t*>(data);
        std::size_t done = 0;
        // At most two pieces: up to the ring's end, then from its start.
        while (done < wanted) {
            const std::span<const float> piece = buffer.ring.readSpan();
            const std::size_t count = std::min(piece.size(), wanted - done);
            if (count == 0)
                break;
            narrow(piece.data(), count, out + done);
            buffer.ring.consume(count);
            done += count;
        }
        return done;
    }

    // Hands the server what it asked for, as far as the ring holds it; on
    // the stream's thread, under the lock.
    void fill() {
        if (held || draining)
            return;
        // Read the end mark before the ring: the feeder sets it after its
        // last write, so an empty ring seen afterwards really is the end.
        const bool ending = buffer.endOfStream.load(std::memory_order_acquire);
        std::size_t room = api.writableSize(stream);
        if (room == std::size_t(-1))
            return;
        while (room >= frameBytes()) {
            void* data = nullptr;
            std::size_t bytes = room;
            if (api.beginWrite(stream, &data, &bytes) < 0 || !data)
                return;
            const std::size_t wanted = std::min(bytes, room) / frameBytes() * buffer.channels;
            const std::size_t got = take(data, wanted);
            if (got == 0) {
                api.cancelWrite(stream);
                break;
            }
            api.write(stream, data, got * sampleBytes(), nullptr, 0, PA_SEEK_RELATIVE);
            written += std::int64_t(got) / buffer.channels;
            room -= got * sampleBytes();
            if (got < wanted)
                break;
        }
        if (ending && buffer.ring.readable() == 0) {
            draining = true;
            dropRetry();
            if (pa_operation* op = api.drain(
                    stream,
                    [](pa_stream*, int, void* self) {
                        auto* s = static_cast<Stream*>(self);
                        s->drained = true;
                        s->buffer.drained.store(true, std::memory_order_release);
                    },
                    this))
                api.operationUnref(op);
            return;
        }
        if (room >= frameBytes() && !retry)
            retry = api.rttimeNew(
                context, api.now() + kRetryUsec,
                [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
                    auto* s = static_cast<Stream*>(self);
                    s->dropRetry();
                    s->fill();
                },
                this);
    }

    // Under the lock.
    std::int64_t heard() const {
        if (drained)
            return written;
        pa_usec_t usec = 0;
        if (api.time(stream, &usec) == 0) {
            const auto frames = std::int64_t(usec * std::uint64_t(sampleRate) / 1'000'000);
            lastHeard = std::clamp(frames, lastHeard, written);
        }
        return lastHeard;
    }

    void detach() {
        api.lock(loop);
        held = true;
        dropRetry();
        if (!drained && !failed.load()) {
            // Corked, the server stops the stream where it is and takes back
            // what the sound card had not played yet: the time read next is
            // what was heard.
            complete(api.cork(stream, 1, &Stream::signalled, this));
            complete(api.updateTiming(stream, &Stream::signalled, this));
            heard();
            complete(api.flush(stream, &Stream::signalled, this));
        }
        buffer.framesPlayed.store(heard(), std::memory_order_release);
        api.unlock(loop);
    }
};

PulseOutput::PulseOutput(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

PulseOutput::~PulseOutput() = default;

bool PulseOutput::serverAnswers(const QByteArray& appName, QString* error) {
    PlaybackBuffer none(0, 1);
    Stream probe(none, 1);
    return probe.connect(appName, error);
}

std::unique_ptr<PulseOutput> PulseOutput::open(int sampleRate, PlaybackBuffer& buffer,
                                               const QByteArray& appName, const QString& streamName,
                                               QString* error) {
    auto stream = std::make_unique<Stream>(buffer, sampleRate);
    if (!stream->connect(appName, error) || !stream->startStream(streamName, error))
        return nullptr;
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(stream)));
}

void PulseOutput::start() {
    stream_->api.lock(stream_->loop);
    stream_->held = false;
    stream_->fill();
    stream_->api.unlock(stream_->loop);
}

void PulseOutput::detach() {
    stream_->detach();
}

void PulseOutput::volumeChanged() {
    stream_->applyVolume();
}

bool PulseOutput::isAlive() const {
    return !stream_->failed.load();
}

std::int64_t PulseOutput::framesHeard() const {
    stream_->api.lock(stream_->loop);
    const std::int64_t frames = stream_->heard();
    stream_->api.unlock(stream_->loop);
    return frames;
}

}  // namespace tambrel::media
