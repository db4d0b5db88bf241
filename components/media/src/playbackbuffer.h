#pragma once

#include "spscring.h"

#include <atomic>
#include <cstdint>

namespace tambrel::media {

// What the feeder thread hands the audio callback: the ring of interleaved
// float frames, the end mark, and the callback's counts. It belongs to the
// device and outlives any output, so the position reads the same whether an
// output is open or not.
struct PlaybackBuffer {
    PlaybackBuffer(std::size_t ringSamples, int frameChannels, bool fromSixteenBit = false)
        : ring(ringSamples), channels(frameChannels), sixteenBit(fromSixteenBit) {}

    SpscRing ring;
    const int channels;
    // The samples were 16-bit PCM, each exactly k / 32768: an output may
    // carry them as 16-bit integers again without losing anything.
    const bool sixteenBit;
    // Set by the feeder after its last write.
    std::atomic<bool> endOfStream{false};
    // Set by the callback when it finds the ring empty after the end mark,
    // that is, once the last frame has been handed to the output.
    std::atomic<bool> drained{false};
    // Frames the callback has taken from the ring since the last reset.
    std::atomic<std::int64_t> framesPlayed{0};
    // The output's volume: SDL's callback multiplies the samples by it (at 1
    // it copies them), the sound server's stream takes it as its own.
    std::atomic<float> volume{1.0f};

    // Empties the ring and zeroes the counts; only while no feeder and no
    // callback runs.
    void reset() {
        ring.reset();
        endOfStream.store(false, std::memory_order_relaxed);
        drained.store(false, std::memory_order_relaxed);
        framesPlayed.store(0, std::memory_order_relaxed);
    }
};

}  // namespace tambrel::media
