#pragma once

#include "playbackbuffer.h"
#include "pulseoutput.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// One audio output playing interleaved float frames from a playback buffer,
// from the moment it opens until it is destroyed.
//
// Rules of the audio callback (it runs on the output's own thread, in real
// time): it only copies from the ring (at the buffer's volume) and counts;
// it never touches a file,
// takes a lock or allocates. Outputs are opened and started on the opener's
// thread (outputopener.h) and closed on the closer's (outputcloser.h);
// everything else here runs on the owner's thread. The feeder thread only
// writes the ring and marks the end of the stream.
//
// SDL's own pause is never used: a paused SDL device goes on waking to play
// silence. An output not playing is closed instead, and a new one opened
// when the sound goes on.
//
// On a desktop the output is a stream to the sound server (PulseOutput),
// which holds far more sound than SDL does: its position is what the server
// played, and closing it drops what the server held (dropsQueued). SDL is
// the output where no sound server answers, and wherever SDL_AUDIODRIVER
// names one of its drivers.
class AudioOutput {
public:
    // What the output plays: SDL mixes up to 8 channels, and no sound server
    // takes rates above 768 kHz. Below 4 kHz, where no sound card plays, a
    // block of the output would last so long that closing it (SDL lets two
    // blocks drain) took seconds. The ring is sized from the format, so
    // these bounds also keep its memory small whatever a file's header
    // claims.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinSampleRate = 4000;
    static constexpr int kMaxSampleRate = 768000;
    static bool canPlay(int sampleRate, int channels) {
        return channels >= 1 && channels <= kMaxChannels && sampleRate >= kMinSampleRate &&
               sampleRate <= kMaxSampleRate;
    }
    // Frames the output is asked to take at a time at `sampleRate`.
    static int blockFrames(int sampleRate);
    // How much sound the ring ahead of the outputs should hold: a sound
    // server asks for well over a second at a time, and is handed it in one
    // write only when the ring holds that much; SDL takes one block at a time.
    // Decided before the set-up has chosen: wherever SDL_AUDIODRIVER names
    // no driver, the server may be the output.
    static std::chrono::milliseconds ringLength();

    // Where outputs play: the sound server's or SDL's audio output, or, to exercise the device
    // where nothing should be heard or waited for, nowhere: such an output
    // takes one block as it opens, then nothing, and closes at once.
    // Chosen before the first output opens.
    enum class Sink { Sdl, Nowhere };
    static void setSink(Sink sink);
    // True where opening waits for nothing (a sink of nowhere).
    static bool opensAtOnce();

    // Starts choosing the output and setting it up (a sound server that
    // answers, else SDL, loaded and its audio set up) on a thread of its own,
    // and returns at once, so that the first output finds it done. Does
    // nothing once set up or while a set-up is under way; a failure is told
    // by the open that needs the output. Sinks other than SDL need none.
    // The thread is joined once its outcome is taken, and the program's end
    // waits for it (see kSetUpWait).
    static void prepare();
    // The longest an open waits for the set-up, and the program's end too:
    // an open that finds it still under way then fails, saying so, and the
    // next one waits again.
    static constexpr std::chrono::milliseconds kSetUpWait{2000};

    // What sound servers list the program as; read on the owner's thread.
    static QByteArray applicationName();
    // Opens the output on `buffer`, which must outlive it, taking nothing
    // from it until start(). `streamName` and `app` are what sound servers
    // list the stream and the program as. Callable on any thread, after
    // prepare() on the owner's; it may wait for the set-up (kSetUpWait) and
    // for the sound server or SDL's driver. On failure returns null and
    // says why in `error`.
    static std::unique_ptr<AudioOutput> open(int sampleRate, PlaybackBuffer& buffer,
                                             const QString& streamName, const QByteArray& app,
                                             QString* error);
    // Starts taking frames; the first block should already be in the ring.
    // On the thread that opened it.
    void start();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Stops taking frames for good, and returns once no callback still reads
    // the buffer; the output may then be closed on any thread.
    void detach();
    // False when the output has stopped by itself (the device went away).
    bool isAlive() const;
    // True when closing waits for the sound handed on to drain.
    bool drainsOnClose() const { return device_ != 0; }
    // True when detaching drops sound handed on but not heard yet: what
    // plays next must start from framesPlayed(), not from the ring.
    bool dropsQueued() const { return pulse_ != nullptr; }
    // Takes a change of the buffer's volume over at once (the callback of
    // SDL reads it as it goes).
    void volumeChanged() {
        if (pulse_)
            pulse_->volumeChanged();
    }
    // Frames heard of this output's stream: those the server played, or,
    // for SDL, those its callback took.
    std::int64_t framesPlayed() const;

private:
    explicit AudioOutput(PlaybackBuffer& buffer) : buffer_(buffer) {}
    static void callback(void* self, std::uint8_t* stream, int length);

    PlaybackBuffer& buffer_;
    std::uint32_t device_ = 0;  // the SDL device, or 0
    std::unique_ptr<PulseOutput> pulse_;
    int nowhereFrames_ = 0;         // the block a sink of nowhere takes
    std::atomic<bool> held_{true};  // until started
};

}  // namespace tambrel::media
