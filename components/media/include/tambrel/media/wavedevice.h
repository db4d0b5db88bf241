#pragma once

#include <tambrel/media/mediaerror.h>

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace tambrel::media {

enum class DeviceMode { NotOpen, Stopped, Playing, Paused };

// Units of lengths and positions. Milliseconds is the default.
enum class TimeFormat { Milliseconds = 0, Samples = 1, Bytes = 2 };

// The wave-audio device: one WAV file, decoded by libsndfile and streamed to
// an SDL audio output.
//
// Lifecycle: open() (replaces an open file) → play() / pause() / stop() /
// seek() in any order → close(). Opening reads the header only; a feeder
// thread decodes while playing into a ring of half a second to two seconds, and the
// audio callback only copies from that ring (see audiooutput.h for its rules).
// The position counts the frames the output has actually taken, so stopping
// and pausing never disturb it.
//
// The audio output opens only when a play starts, with the ring already
// holding its first block, on a thread of its own: play() returns at once,
// playing, and a missing output is told by poll() (Failed, NoOutput, saying
// why), not by open(). The output's library is loaded and set up on a
// thread of its own from the first open on; an open waits for it two
// seconds at most, and for the output itself two more (a set-up or an
// output still under way then is the play's NoOutput, saying so). The
// output is closed as soon as nothing plays, on a thread of its own: at a
// pause, a stop, a seek and at the end of play (the sound it was handed
// plays out first), so an idle device wakes nothing; the next play opens a
// new one on what the ring still holds. No call waits for an output to open
// or to close.
//
// Seeking returns at once, the position already at the asked place. Where
// the encoding cannot seek (GSM 6.10, G.721), the feeder thread reads
// forward to that place when the sound goes on.
//
// All members are called on one thread (the user-interface thread). The end
// of play is not announced by a callback: the owner calls poll() on its own
// timer, every pollInterval(), and gets Ended once the last frame has left
// the buffer.
class WaveDevice {
public:
    enum class Event { None, Ended, Failed };

    WaveDevice();
    ~WaveDevice();
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    MediaError open(const QString& path);
    void close();
    // From the position; from the start when at the end. Opens the output.
    MediaError play();
    MediaError pause();  // holds the position
    MediaError stop();   // halts where it is; the next play goes on from there
    // Moves the position at once (see above); never waits for decoding.
    MediaError seek(std::int64_t value, TimeFormat format);

    // Takes note of the end of play or of a failure while playing (an
    // output that did not open included); after Ended or Failed the device
    // is stopped.
    Event poll();
    // How long the owner may wait before the next poll(): short near the end
    // of the sound, so that the end is noticed soon after it happens, and
    // longer before, so that a playing device wakes its owner rarely.
    std::chrono::milliseconds pollInterval() const;

    DeviceMode mode() const;
    QString fileName() const;
    // What sound servers list the stream as: the file's name without its
    // .wav extension, or the name set since the last open().
    QString streamName() const;
    void setStreamName(const QString& name);
    // The output's volume, 0 (silent) to 1 (the default: the samples exactly
    // as decoded), applied as the output takes the samples, so a change is
    // heard at once; kept across files. Values outside are taken as the
    // nearest bound, and one that is not a number changes nothing.
    void setVolume(double volume);
    double volume() const;

    // What the open file's tags say of its sound (LIST INFO, else the
    // broadcast extension); each empty where they say nothing.
    struct Tags {
        QString title;
        QString artist;
        QString album;
    };
    Tags tags() const;

    int sampleRate() const;
    int channels() const;
    std::int64_t length(TimeFormat format) const;
    std::int64_t position(TimeFormat format) const;

    // The outcome of the last operation, and its text naming the file.
    MediaError error() const;
    QString errorText() const;

    // True while a feeder thread exists (it ends at the end of the file).
    bool isFeeding() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::media
