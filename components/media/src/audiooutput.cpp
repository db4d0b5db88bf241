#include "audiooutput.h"

#include "dynamiclibrary.h"

#include <SDL.h>

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tambrel::media {

namespace {

std::atomic<AudioOutput::Sink> sink{AudioOutput::Sink::Sdl};

// SDL's functions, taken from the library when its audio is first set up
// (prepare, at the first open; it brings the sound servers' client
// libraries, which a program that never opens a file has no use for);
// `error` says why there are none.
struct Sdl {
    decltype(&SDL_WasInit) wasInit = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus = nullptr;
    QString error;
};

const Sdl& sdl() {
    // Never destroyed: a set-up started ahead may still be under way as the
    // program ends.
    static const Sdl* const api = [] {
        DynamicLibrary library("SDL2-2.0", 0);
        auto* f = new Sdl;
        library.resolve(f->wasInit, "SDL_WasInit");
        library.resolve(f->setHint, "SDL_SetHint");
        library.resolve(f->initSubSystem, "SDL_InitSubSystem");
        library.resolve(f->getError, "SDL_GetError");
        library.resolve(f->openAudioDevice, "SDL_OpenAudioDevice");
        library.resolve(f->pauseAudioDevice, "SDL_PauseAudioDevice");
        library.resolve(f->closeAudioDevice, "SDL_CloseAudioDevice");
        library.resolve(f->lockAudioDevice, "SDL_LockAudioDevice");
        library.resolve(f->unlockAudioDevice, "SDL_UnlockAudioDevice");
        library.resolve(f->getAudioDeviceStatus, "SDL_GetAudioDeviceStatus");
        f->error = library.error();
        return f;
    }();
    return *api;
}

// Sound servers read the application's name when SDL connects: the name a
// graphical application shows, else its name. Read on the owner's thread,
// where the application lives, and through the application object's
// properties, so that the device needs no graphical library.
QByteArray appName() {
    const QCoreApplication* app = QCoreApplication::instance();
    const QVariant shown = app ? app->property("applicationDisplayName") : QVariant();
    return (shown.isValid() ? shown.toString() : QCoreApplication::applicationName()).toUtf8();
}

// Loads SDL and sets its audio up; returns why it failed, or nothing.
QString initAudio(const QByteArray& app) {
    const Sdl& api = sdl();
    if (!api.error.isEmpty())
        return api.error;
    if (api.wasInit(SDL_INIT_AUDIO) != 0)
        return {};
    // The program handles SIGINT and SIGTERM itself.
    api.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!app.isEmpty())
        api.setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, app.constData());
    api.setHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music");
    if (api.initSubSystem(SDL_INIT_AUDIO) == 0)
        return {};
    // SDL keeps its error per thread: read on the thread that failed.
    return QString::fromUtf8(api.getError());
}

// SDL's audio is set up once for the whole program and kept: each set-up
// and tear-down leaked inside the sound server's client library. A failed
// set-up is tried again at the next open. Never destroyed, like the library.
struct SetUp {
    std::mutex mutex;
    bool done = false;             // SDL's audio is set up
    std::future<QString> pending;  // a set-up started ahead, not yet collected
};

SetUp& setUp() {
    static auto* const state = new SetUp;
    return *state;
}

// Waits for a set-up started ahead, or sets up here when none was.
bool ensureAudio(QString* error) {
    SetUp& state = setUp();
    std::lock_guard lock(state.mutex);
    if (state.done)
        return true;
    const QString why = state.pending.valid() ? state.pending.get() : initAudio(appName());
    state.done = why.isEmpty();
    if (!state.done)
        *error = why;
    return state.done;
}

}  // namespace

void AudioOutput::setSink(Sink to) {
    sink.store(to);
}

void AudioOutput::prepare() {
    if (sink.load() != Sink::Sdl)
        return;
    SetUp& state = setUp();
    std::lock_guard lock(state.mutex);
    if (state.done || state.pending.valid())
        return;
    // A thread of its own, not std::async: the program's end must not wait
    // for a set-up nobody needs any more.
    std::packaged_task<QString()> task([app = appName()] { return initAudio(app); });
    state.pending = task.get_future();
    std::thread(std::move(task)).detach();
}

int AudioOutput::blockFrames(int sampleRate) {
    // About 100 ms a block. Every block costs the audio thread several
    // wake-ups (a sound server's client wakes for each of its requests), so
    // blocks of 20 ms took three times the CPU; the first sound still comes
    // at once, as the output opens with its first block already waiting.
    return int(std::bit_floor(unsigned(std::clamp(sampleRate / 8, 256, 16384))));
}

std::unique_ptr<AudioOutput> AudioOutput::open(int sampleRate, PlaybackBuffer& buffer,
                                               const QString& streamName, QString* error) {
    if (!canPlay(sampleRate, buffer.channels)) {
        *error = QStringLiteral("The output cannot take %1 channels at %2 Hz.")
                     .arg(buffer.channels)
                     .arg(sampleRate);
        return nullptr;
    }
    // The output object must exist before the device does: the callback gets
    // its address.
    std::unique_ptr<AudioOutput> output(new AudioOutput(buffer));
    const int frames = blockFrames(sampleRate);
    if (sink.load() == Sink::Nowhere) {
        std::vector<float> block(std::size_t(frames) * std::size_t(buffer.channels));
        callback(output.get(), reinterpret_cast<std::uint8_t*>(block.data()),
                 int(block.size() * sizeof(float)));
        return output;
    }

    if (!ensureAudio(error))
        return nullptr;
    const Sdl& api = sdl();
    // Read as the device opens.
    api.setHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, streamName.toUtf8().constData());
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(buffer.channels);
    want.samples = Uint16(frames);
    want.callback = &AudioOutput::callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: where the output differs, SDL converts for us.
    const SDL_AudioDeviceID device = api.openAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        *error = QString::fromUtf8(api.getError());
        return nullptr;
    }
    output->device_ = device;
    // SDL opens a device paused; started right away, its thread finds the
    // first block on its first pass instead of sleeping through one.
    api.pauseAudioDevice(device, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_ != 0)
        sdl().closeAudioDevice(device_);
}

void AudioOutput::detach() {
    if (device_ == 0) {
        held_.store(true, std::memory_order_release);
        return;
    }
    // The callback runs under the device's lock: once it is taken, a
    // callback under way has finished, and the next one sees the hold.
    sdl().lockAudioDevice(device_);
    held_.store(true, std::memory_order_release);
    sdl().unlockAudioDevice(device_);
}

bool AudioOutput::isAlive() const {
    return device_ == 0 || sdl().getAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int length) {
    auto* out = static_cast<AudioOutput*>(self);
    PlaybackBuffer& buffer = out->buffer_;
    auto* samples = reinterpret_cast<float*>(stream);
    const std::size_t wanted = std::size_t(length) / sizeof(float);
    if (out->held_.load(std::memory_order_acquire)) {
        std::fill(samples, samples + wanted, 0.0f);
        return;
    }
    // Read the end mark before the ring: the feeder sets it after its last
    // write, so an empty ring seen afterwards really is the end.
    const bool ending = buffer.endOfStream.load(std::memory_order_acquire);
    const std::size_t got = buffer.ring.read(samples, wanted);
    std::fill(samples + got, samples + wanted, 0.0f);
    if (got > 0)
        buffer.framesPlayed.fetch_add(std::int64_t(got) / buffer.channels,
                                      std::memory_order_release);
    else if (ending)
        buffer.drained.store(true, std::memory_order_release);
}

}  // namespace tambrel::media
