#pragma once

#include "audiooutput.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace tambrel::media {

// An output being opened on the opener's thread. Opening waits for the
// output's set-up, the sound server or SDL's driver, and where a driver has
// a single output (SDL's dummy and disk) for the last one to close; none of
// that is waited for on the owner's thread, which looks at the outcome when
// it polls. Shared between the owner and the opener.
class OpeningOutput {
public:
    // True once the open is over, well or not.
    bool finished() const;
    // Once finished: the output, taking frames, or null saying why.
    std::unique_ptr<AudioOutput> take(QString* error);
    // Gives the open up. True when it was over: its output, if any, is put
    // in `opened`, to be closed by the owner. False when it was still under
    // way: the output it opens is closed without taking a frame, and the
    // buffer is kept until then, so the owner must play from another.
    bool abandon(std::unique_ptr<AudioOutput>* opened);
    // When it was asked for.
    std::chrono::steady_clock::time_point asked() const { return asked_; }

    struct State;
    explicit OpeningOutput(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state_;
    std::chrono::steady_clock::time_point asked_ = std::chrono::steady_clock::now();
};

// One thread for the whole program opens outputs, one after another in the
// order asked; callable from the owner's thread only.
namespace OutputOpener {

// Asks for an output on `buffer` (see AudioOutput::open), kept alive until
// the output is taken or closed.
std::unique_ptr<OpeningOutput> open(int sampleRate, std::shared_ptr<PlaybackBuffer> buffer,
                                    const QString& streamName);
// Lets tests hold the opener: `gate` runs on its thread before each open
// (none: nothing is held).
void holdOpensOn(std::function<void()> gate);

}  // namespace OutputOpener

}  // namespace tambrel::media
