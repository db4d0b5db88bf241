#pragma once

#include "playbackbuffer.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// One SDL audio output playing interleaved float frames from a playback
// buffer, from the moment it opens until it is destroyed.
//
// Rules of the audio callback (it runs on SDL's own thread, in real time):
// it only copies from the ring and counts; it never touches a file, takes a
// lock or allocates. Everything else here runs on the owner's thread; the
// feeder thread only writes the ring and marks the end of the stream.
//
// SDL's own pause is never used: a paused SDL device sleeps about a block
// (≈100 ms) at a time, and both unpausing and closing wait for that sleep
// to end. Holding instead keeps the output running on silence, so the sound
// already handed on still plays out.
class AudioOutput {
public:
    // What the output plays: SDL mixes up to 8 channels, and no sound server
    // takes rates above 768 kHz. The ring is sized from the format, so these
    // bounds also keep its memory small whatever a file's header claims.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxSampleRate = 768000;
    static bool canPlay(int sampleRate, int channels) {
        return channels >= 1 && channels <= kMaxChannels && sampleRate >= 1 &&
               sampleRate <= kMaxSampleRate;
    }
    // Frames the output is asked to take at a time at `sampleRate`.
    static int blockFrames(int sampleRate);

    // Opens the output and starts it at once on `buffer`, which must outlive
    // it; the first block should already be in the ring. On failure returns
    // null and says why in `error`.
    static std::unique_ptr<AudioOutput> open(int sampleRate, PlaybackBuffer& buffer,
                                             QString* error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // While held, the callback plays silence and leaves the ring alone.
    void setHeld(bool held) { held_.store(held, std::memory_order_release); }
    // Holds the output for good, and returns once no callback still reads
    // the buffer; the output may then be closed on any thread.
    void detach();
    // False when the output has stopped by itself (the device went away).
    bool isAlive() const;

private:
    explicit AudioOutput(PlaybackBuffer& buffer) : buffer_(buffer) {}
    static void callback(void* self, std::uint8_t* stream, int length);

    PlaybackBuffer& buffer_;
    std::uint32_t device_ = 0;
    std::atomic<bool> held_{false};
};

}  // namespace tambrel::media
