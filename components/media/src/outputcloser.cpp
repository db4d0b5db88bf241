#include "outputcloser.h"

#include <chrono>

namespace tambrel::media {

namespace {

// SDL 2 keeps at most 16 outputs open at once, those closing included; past
// this many closing, stops and plays in quick succession wait for one.
constexpr std::size_t kMaxClosing = 8;

}  // namespace

void OutputCloser::retire(std::unique_ptr<AudioOutput> output) {
    if (!output)
        return;
    output->detach();
    if (!output->drainsOnClose())
        return;  // closed here and now
    reap();
    if (closing_.size() >= kMaxClosing)
        closing_.pop_front();  // waits for that close to finish
    closing_.push_back(
        std::async(std::launch::async, [closed = std::move(output)]() mutable { closed.reset(); }));
}

bool OutputCloser::busy() {
    reap();
    return !closing_.empty();
}

void OutputCloser::reap() {
    std::erase_if(closing_, [](const std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

}  // namespace tambrel::media
