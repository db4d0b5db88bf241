#pragma once

#include "audiooutput.h"

#include <functional>
#include <memory>

namespace tambrel::media {

// Closes outputs that are done with, each on a thread of its own that ends
// with the close. SDL 2 lets an output's thread sleep two blocks (≈190 ms)
// for the sound to drain before closing it returns; nothing waits for that:
// not the user-interface thread, not a device going away, not the program's
// end. An output handed over has stopped reading its buffer and plays only
// silence, so a close still under way when the program ends holds nothing
// but that sleep, and the process ends with it. One for the whole program,
// as SDL counts its open outputs; callable from any thread.
namespace OutputCloser {

// Takes `output` over; it stops reading its buffer before this returns,
// so the buffer may be reset or destroyed at once. An output with nothing
// to drain is closed here and now.
void retire(std::unique_ptr<AudioOutput> output);
// True while an output handed over is still closing.
bool busy();
// Waits until every output handed over is closed.
void finish();
// Lets tests hold closes: `gate` runs on each close's thread before it
// closes (none: nothing is held).
void holdClosesOn(std::function<void()> gate);

}  // namespace OutputCloser

}  // namespace tambrel::media
