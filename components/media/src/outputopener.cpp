#include "outputopener.h"

#include "outputcloser.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tambrel::media {

struct OpeningOutput::State {
    // What to open, set before the opener sees it.
    int sampleRate = 0;
    std::shared_ptr<PlaybackBuffer> buffer;
    QString streamName;
    QByteArray app;

    // The outcome, under the mutex.
    mutable std::mutex mutex;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<AudioOutput> output;
    QString why;
};

namespace {

// The opens asked for, oldest first, and the thread that works them off.
// Never destroyed: an open may still be under way as the program ends.
struct Opener {
    std::mutex mutex;
    std::condition_variable asked;
    std::deque<std::shared_ptr<OpeningOutput::State>> queue;
    std::function<void()> gate;
    bool running = false;

    void work() {
        for (;;) {
            std::shared_ptr<OpeningOutput::State> next;
            std::function<void()> held;
            {
                std::unique_lock lock(mutex);
                asked.wait(lock, [this] { return !queue.empty(); });
                next = std::move(queue.front());
                queue.pop_front();
                held = gate;
            }
            if (held)
                held();
            openOne(*next);
        }
    }

    static void openOne(OpeningOutput::State& s) {
        {
            std::lock_guard lock(s.mutex);
            if (s.abandoned) {
                s.buffer.reset();
                return;
            }
        }
        QString why;
        std::unique_ptr<AudioOutput> output =
            AudioOutput::open(s.sampleRate, *s.buffer, s.streamName, s.app, &why);
        // Drivers with a single output (SDL's dummy and disk) open no second
        // one while the last is still closing.
        if (!output && OutputCloser::busy()) {
            OutputCloser::finish();
            output = AudioOutput::open(s.sampleRate, *s.buffer, s.streamName, s.app, &why);
        }
        std::unique_lock lock(s.mutex);
        if (s.abandoned) {
            lock.unlock();
            OutputCloser::retire(std::move(output));
            s.buffer.reset();
            return;
        }
        // Started under the mutex: an owner giving the open up either finds
        // it over or keeps it from taking a frame.
        if (output)
            output->start();
        s.output = std::move(output);
        s.why = std::move(why);
        s.finished = true;
    }
};

Opener& opener() {
    static auto* const all = new Opener;
    return *all;
}

}  // namespace

OpeningOutput::OpeningOutput(std::shared_ptr<State> state) : state_(std::move(state)) {}

bool OpeningOutput::finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

std::unique_ptr<AudioOutput> OpeningOutput::take(QString* error) {
    std::lock_guard lock(state_->mutex);
    *error = state_->why;
    return std::move(state_->output);
}

bool OpeningOutput::abandon(std::unique_ptr<AudioOutput>* opened) {
    std::lock_guard lock(state_->mutex);
    state_->abandoned = true;
    if (!state_->finished)
        return false;
    *opened = std::move(state_->output);
    return true;
}

namespace OutputOpener {

std::unique_ptr<OpeningOutput> open(int sampleRate, std::shared_ptr<PlaybackBuffer> buffer,
                                    const QString& streamName) {
    // The set-up is started, and the program's name read, here on the
    // owner's thread.
    AudioOutput::prepare();
    auto state = std::make_shared<OpeningOutput::State>();
    state->sampleRate = sampleRate;
    state->buffer = std::move(buffer);
    state->streamName = streamName;
    state->app = AudioOutput::applicationName();
    Opener& all = opener();
    {
        std::lock_guard lock(all.mutex);
        all.queue.push_back(state);
        if (!all.running) {
            all.running = true;
            std::thread([&all] { all.work(); }).detach();
        }
    }
    all.asked.notify_one();
    return std::make_unique<OpeningOutput>(std::move(state));
}

void holdOpensOn(std::function<void()> gate) {
    Opener& all = opener();
    std::lock_guard lock(all.mutex);
    all.gate = std::move(gate);
}

}  // namespace OutputOpener

}  // namespace tambrel::media
