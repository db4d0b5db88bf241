#include "audiooutput.h"

#include <SDL.h>

#include <algorithm>
#include <bit>

namespace tambrel::media {

namespace {

// About half a second of sound in the ring: enough to ride out a busy
// machine, little enough that memory stays flat whatever the file's size.
constexpr int kRingMilliseconds = 500;

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(int sampleRate, int channels, QString* error) {
    if (!canPlay(sampleRate, channels)) {
        *error = QStringLiteral("The output cannot take %1 channels at %2 Hz.")
                     .arg(channels)
                     .arg(sampleRate);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = QString::fromUtf8(SDL_GetError());
        return nullptr;
    }
    const std::size_t ringSamples =
        std::size_t(sampleRate) * std::size_t(channels) * kRingMilliseconds / 1000;
    // The output object must exist before the device does: the callback gets
    // its address.
    std::unique_ptr<AudioOutput> output(new AudioOutput(0, channels, ringSamples));

    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    // About 100 ms a block. Every block costs the audio thread several
    // wake-ups (a sound server's client wakes for each of its requests), so
    // blocks of 20 ms took three times the CPU; the first sound still comes
    // within tens of ms, as the output starts with the first block.
    want.samples = Uint16(std::bit_floor(unsigned(std::clamp(sampleRate / 8, 256, 16384))));
    want.callback = &AudioOutput::callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: where the output differs, SDL converts for us.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        *error = QString::fromUtf8(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->device_ = device;
    output->bufferFrames_ = have.samples;
    return output;
}

AudioOutput::AudioOutput(std::uint32_t device, int channels, std::size_t ringSamples)
    : device_(device), channels_(channels), ring_(ringSamples) {}

AudioOutput::~AudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::setPaused(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

bool AudioOutput::isAlive() const {
    return SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
}

void AudioOutput::flush() {
    SDL_LockAudioDevice(device_);
    ring_.reset();
    endOfStream_.store(false, std::memory_order_relaxed);
    drained_.store(false, std::memory_order_relaxed);
    framesPlayed_.store(0, std::memory_order_relaxed);
    SDL_UnlockAudioDevice(device_);
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int length) {
    auto* out = static_cast<AudioOutput*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    const std::size_t wanted = std::size_t(length) / sizeof(float);
    // Read the end mark before the ring: the feeder sets it after its last
    // write, so an empty ring seen afterwards really is the end.
    const bool ending = out->endOfStream_.load(std::memory_order_acquire);
    const std::size_t got = out->ring_.read(samples, wanted);
    std::fill(samples + got, samples + wanted, 0.0f);
    if (got > 0)
        out->framesPlayed_.fetch_add(std::int64_t(got) / out->channels_, std::memory_order_release);
    else if (ending)
        out->drained_.store(true, std::memory_order_release);
}

}  // namespace tambrel::media
