#include "audiooutput.h"

#include "dynamiclibrary.h"

#include <SDL.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tambrel::media {

namespace {

std::atomic<AudioOutput::Sink> sink{AudioOutput::Sink::Sdl};
// Set by the set-up when a sound server answered: outputs go there, SDL is
// never loaded.
std::atomic<bool> viaServer{false};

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
    decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;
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
        library.resolve(f->tlsCleanup, "SDL_TLSCleanup");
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

// Where the program has no session bus, libdbus would start one for SDL,
// which connects to the session bus as its audio starts: it runs
// dbus-launch, which can hang with the set-up in it and leaves a daemon
// behind the program. The bus is named where the session's bus lives
// instead, so that libdbus looks there and fails at once when there is none.
// Set on the owner's thread before the set-up starts; an address the
// environment gives is left as it is.
void nameTheSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = "/run/user/" + QByteArray::number(::getuid());
    // D-Bus addresses escape every byte outside a few plain ones.
    QByteArray address = "unix:path=";
    for (const char c : folder + "/bus") {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_/.\\*", c))
            address += c;
        else
            address +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

// Chooses the sound server when one answers and SDL's driver is not named,
// else loads SDL and sets its audio up; returns why it failed, or nothing.
QString initAudio(const QByteArray& app, bool sdlNamed) {
    if (QString why; !sdlNamed && PulseOutput::serverAnswers(app, &why)) {
        viaServer.store(true);
        return {};
    }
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
// and tear-down leaked inside the sound server's client library. It is set
// up on a thread of its own, which only this object starts and joins: as
// it ends, once the owner has seen its outcome, and at the program's end,
// which waits for a set-up still under way (kSetUpWait at most; past that
// the thread is left to the process's end, with the state it shares, which
// is never destroyed). A failed set-up is tried again by the next open.
// What the set-up thread and the opens share. Never destroyed: an open
// under way on the opener's thread may still wait on it as the program ends.
struct SetUpState {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false;  // a thread is setting up
    bool done = false;     // SDL's audio is set up
    QString why;           // why the last set-up failed
};

SetUpState& setUpState() {
    static auto* const state = new SetUpState;
    return *state;
}

class SetUp {
public:
    ~SetUp() {
        std::unique_lock lock(state_->mutex);
        const bool over = state_->finished.wait_for(lock, AudioOutput::kSetUpWait,
                                                    [this] { return !state_->running; });
        lock.unlock();
        if (!thread_.joinable())
            return;
        if (over)
            thread_.join();
        else
            thread_.detach();
    }

    // Starts a set-up unless SDL's audio is set up or one is under way.
    void start() {
        std::lock_guard lock(state_->mutex);
        if (state_->done || state_->running)
            return;
        reap();
        nameTheSessionBus();
        state_->running = true;
        thread_ = std::thread([state = state_, app = appName(),
                               sdlNamed = !qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")] {
            QString why = initAudio(app, sdlNamed);
            // SDL keeps its error text in storage of this thread, which it
            // frees only for threads it made.
            if (!viaServer.load()) {
                if (const Sdl& api = sdl(); api.error.isEmpty())
                    api.tlsCleanup();
            }
            std::lock_guard held(state->mutex);
            state->why = std::move(why);
            state->done = state->why.isEmpty();
            state->running = false;
            state->finished.notify_all();
        });
    }

    // Waits up to kSetUpWait for the set-up; false, saying why, when it
    // failed or is still under way. Started first by prepare(), on the
    // owner's thread; callable on any (the thread is joined by the owner's
    // next start, or at the end).
    static bool await(QString* error) {
        SetUpState& state = setUpState();
        std::unique_lock lock(state.mutex);
        if (!state.finished.wait_for(lock, AudioOutput::kSetUpWait,
                                     [&state] { return !state.running; })) {
            *error = QStringLiteral("The audio output was still being set up after %1 seconds.")
                         .arg(std::chrono::duration<double>(AudioOutput::kSetUpWait).count());
            return false;
        }
        if (!state.done)
            *error = state.why;
        return state.done;
    }

private:
    // Joins a thread that has finished; under the mutex.
    void reap() {
        if (!state_->running && thread_.joinable())
            thread_.join();
    }

    SetUpState* const state_ = &setUpState();
    std::thread thread_;
};

SetUp& setUp() {
    static SetUp state;
    return state;
}

}  // namespace

void AudioOutput::setSink(Sink to) {
    sink.store(to);
}

bool AudioOutput::opensAtOnce() {
    return sink.load() == Sink::Nowhere;
}

void AudioOutput::prepare() {
    if (sink.load() != Sink::Sdl)
        return;
    setUp().start();
}

std::chrono::milliseconds AudioOutput::ringLength() {
    const bool server = sink.load() == Sink::Sdl && qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER");
    return std::chrono::milliseconds(server ? 2000 : 500);
}

int AudioOutput::blockFrames(int sampleRate) {
    // About 100 ms a block. Every block costs the audio thread several
    // wake-ups (a sound server's client wakes for each of its requests), so
    // blocks of 20 ms took three times the CPU; the first sound still comes
    // at once, as the output opens with its first block already waiting.
    return int(std::bit_floor(unsigned(std::clamp(sampleRate / 8, 256, 16384))));
}

QByteArray AudioOutput::applicationName() {
    return appName();
}

std::unique_ptr<AudioOutput> AudioOutput::open(int sampleRate, PlaybackBuffer& buffer,
                                               const QString& streamName, const QByteArray& app,
                                               QString* error) {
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
        output->nowhereFrames_ = frames;
        return output;
    }

    if (!SetUp::await(error))
        return nullptr;
    if (viaServer.load()) {
        output->pulse_ = PulseOutput::open(sampleRate, buffer, app, streamName, error);
        return output->pulse_ ? std::move(output) : nullptr;
    }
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
    return output;
}

void AudioOutput::start() {
    held_.store(false, std::memory_order_release);
    if (pulse_) {
        pulse_->start();
    } else if (device_ != 0) {
        // SDL opens a device paused; started as it opened, its thread finds
        // the first block on its first pass instead of sleeping through one.
        sdl().pauseAudioDevice(device_, 0);
    } else {
        std::vector<float> block(std::size_t(nowhereFrames_) * std::size_t(buffer_.channels));
        callback(this, reinterpret_cast<std::uint8_t*>(block.data()),
                 int(block.size() * sizeof(float)));
    }
}

AudioOutput::~AudioOutput() {
    if (device_ != 0)
        sdl().closeAudioDevice(device_);
}

void AudioOutput::detach() {
    if (pulse_) {
        pulse_->detach();
        return;
    }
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
    if (pulse_)
        return pulse_->isAlive();
    return device_ == 0 || sdl().getAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
}

std::int64_t AudioOutput::framesPlayed() const {
    return pulse_ ? pulse_->framesHeard() : buffer_.framesPlayed.load(std::memory_order_acquire);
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
    if (const float volume = buffer.volume.load(std::memory_order_relaxed); volume != 1.0f)
        std::transform(samples, samples + got, samples, [volume](float s) { return s * volume; });
    if (got > 0)
        buffer.framesPlayed.fetch_add(std::int64_t(got) / buffer.channels,
                                      std::memory_order_release);
    else if (ending)
        buffer.drained.store(true, std::memory_order_release);
}

}  // namespace tambrel::media
