#pragma once

#include "audiooutput.h"

#include <deque>
#include <future>
#include <memory>

namespace tambrel::media {

// Closes outputs that are done with, each on a thread of its own that ends
// with the close. SDL 2 lets an output's thread sleep two blocks (≈190 ms)
// for the sound to drain before closing it returns; the user-interface
// thread should not wait for that. Used from one thread.
class OutputCloser {
public:
    OutputCloser() = default;
    // Waits until everything handed over is closed.
    ~OutputCloser() = default;
    OutputCloser(const OutputCloser&) = delete;
    OutputCloser& operator=(const OutputCloser&) = delete;

    // Takes `output` over; it stops reading its buffer before this returns,
    // so the buffer may be reset or destroyed at once. An output with
    // nothing to drain is closed here and now.
    void retire(std::unique_ptr<AudioOutput> output);
    // True while an output handed over is still closing.
    bool busy();
    // Waits until every output handed over is closed.
    void finish() { closing_.clear(); }

private:
    void reap();

    std::deque<std::future<void>> closing_;
};

}  // namespace tambrel::media
