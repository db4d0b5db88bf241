#pragma once

#include "spscring.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// One SDL audio output playing interleaved float frames from a ring.
//
// Rules of the audio callback (it runs on SDL's own thread, in real time):
// it only copies from the ring and counts; it never touches a file, takes a
// lock or allocates. Everything else here runs on the owner's thread; the
// feeder thread only writes the ring and marks the end of the stream.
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

    // Opens the output paused. On failure returns null and says why in `error`.
    static std::unique_ptr<AudioOutput> open(int sampleRate, int channels, QString* error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    SpscRing& ring() { return ring_; }
    int channels() const { return channels_; }
    // Frames the callback takes at a time.
    int bufferFrames() const { return bufferFrames_; }

    // Feeder side: no more frames will come after those in the ring.
    void markEndOfStream() { endOfStream_.store(true, std::memory_order_release); }

    void setPaused(bool paused);
    // True once the callback has found the ring empty after the end of the
    // stream, that is, after the last frame has been handed to the output.
    bool drained() const { return drained_.load(std::memory_order_acquire); }
    // Frames the output has taken from the ring since the last flush.
    std::int64_t framesPlayed() const { return framesPlayed_.load(std::memory_order_acquire); }
    // False when the output has stopped by itself (the device went away).
    bool isAlive() const;

    // Empties the ring and zeroes the counters; only while no feeder runs.
    void flush();

private:
    AudioOutput(std::uint32_t device, int channels, std::size_t ringSamples);
    static void callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_;
    int channels_;
    int bufferFrames_ = 0;
    SpscRing ring_;
    std::atomic<bool> endOfStream_{false};
    std::atomic<bool> drained_{false};
    std::atomic<std::int64_t> framesPlayed_{0};
};

}  // namespace tambrel::media
