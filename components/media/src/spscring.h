#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

namespace tambrel::media {

// A single-producer single-consumer ring of samples. The producer (the feeder
// thread) calls write(), the consumer (the audio callback) calls read(); both
// are wait-free and never allocate. reset() is only for when neither side runs.
class SpscRing {
public:
    explicit SpscRing(std::size_t capacity)
        : capacity_(std::bit_ceil(std::max<std::size_t>(capacity, 2))),
          mask_(capacity_ - 1),
          data_(std::make_unique<float[]>(capacity_)) {}

    std::size_t capacity() const { return capacity_; }
    std::size_t readable() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
    }
    std::size_t writable() const {
        return capacity_ -
               (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }

    std::size_t write(const float* src, std::size_t count) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        count = std::min(count, writable());
        copyIn(head & mask_, src, count);
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // The free space from the head up to the ring's end (or the tail), for
    // the producer to fill in place and then hand over with commit(): what
    // it decodes lands in the ring without a second copy.
    std::span<float> writeSpan() {
        const std::size_t at = head_.load(std::memory_order_relaxed) & mask_;
        return {data_.get() + at, std::min(writable(), capacity_ - at)};
    }
    void commit(std::size_t count) {
        head_.store(head_.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    std::size_t read(float* dst, std::size_t count) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        count = std::min(count, readable());
        copyOut(tail & mask_, dst, count);
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }

    // The samples from the tail up to the ring's end (or the head), for the
    // consumer to read in place and then let go with consume().
    std::span<const float> readSpan() const {
        const std::size_t at = tail_.load(std::memory_order_relaxed) & mask_;
        return {data_.get() + at, std::min(readable(), capacity_ - at)};
    }
    void consume(std::size_t count) {
        tail_.store(tail_.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    void reset() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

private:
    void copyIn(std::size_t at, const float* src, std::size_t count) {
        const std::size_t first = std::min(count, capacity_ - at);
        std::memcpy(data_.get() + at, src, first * sizeof(float));
        std::memcpy(data_.get(), src + first, (count - first) * sizeof(float));
    }
    void copyOut(std::size_t at, float* dst, std::size_t count) const {
        const std::size_t first = std::min(count, capacity_ - at);
        std::memcpy(dst, data_.get() + at, first * sizeof(float));
        std::memcpy(dst + first, data_.get(), (count - first) * sizeof(float));
    }

    const std::size_t capacity_;
    const std::size_t mask_;
    std::unique_ptr<float[]> data_;
    // Counters run freely; their difference is the fill. Apart, so the two
    // threads do not share a cache line.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace tambrel::media
