#include "outputcloser.h"

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tambrel::media::OutputCloser {

namespace {

// The closes under way, oldest first. Never destroyed: a device may go away
// after the program's static objects have.
struct Closing {
    std::mutex mutex;
    std::deque<std::future<void>> closes;
    std::function<void()> gate;

    void reap() {
        std::erase_if(closes, [](const std::future<void>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }
};

Closing& closing() {
    static auto* const all = new Closing;
    return *all;
}

}  // namespace

void retire(std::unique_ptr<AudioOutput> output) {
    if (!output)
        return;
    output->detach();
    if (!output->drainsOnClose())
        return;  // closed here and now
    // SDL 2 keeps at most 16 outputs open, those closing included: an open
    // that finds none left waits for these on the opener's thread, never
    // here.
    Closing& all = closing();
    std::lock_guard lock(all.mutex);
    all.reap();
    // A thread of its own, not std::async: the future of std::async waits
    // for the close when it goes, and the program's end would wait with it.
    std::packaged_task<void()> close([closed = std::move(output), gate = all.gate]() mutable {
        if (gate)
            gate();
        closed.reset();
    });
    all.closes.push_back(close.get_future());
    std::thread(std::move(close)).detach();
}

bool busy() {
    Closing& all = closing();
    std::lock_guard lock(all.mutex);
    all.reap();
    return !all.closes.empty();
}

void holdClosesOn(std::function<void()> gate) {
    Closing& all = closing();
    std::lock_guard lock(all.mutex);
    all.gate = std::move(gate);
}

void finish() {
    Closing& all = closing();
    std::lock_guard lock(all.mutex);
    for (const std::future<void>& f : all.closes)
        f.wait();
    all.closes.clear();
}

}  // namespace tambrel::media::OutputCloser
