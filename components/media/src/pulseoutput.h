#pragma once

#include "playbackbuffer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// A stream to the desktop's sound server over libpulse's asynchronous API
// (PipeWire serves it too), playing interleaved float frames from a playback
// buffer. The server holds about a second of sound and asks for a quarter of
// one at a time, so it and this stream's thread wake a few times a second.
// Because so much is queued, the position is what the server says was heard,
// and stopping corks the stream and drops what it still holds. The last frame
// of a file is drained instead: `buffer.drained` is set once it was heard.
//
// The stream's thread (libpulse's) only copies from the ring and counts,
// as an audio callback does; everything else runs on the owner's thread.
class PulseOutput {
public:
    // Whether a sound server answers here (none is started for it); if not,
    // why in `error`. Blocks for one connection.
    static bool serverAnswers(const QByteArray& appName, QString* error);

    // Connects a stream for `buffer`, which must outlive it, taking nothing
    // from it until start(); null, saying why in `error`, on failure.
    static std::unique_ptr<PulseOutput> open(int sampleRate, PlaybackBuffer& buffer,
                                             const QByteArray& appName, const QString& streamName,
                                             QString* error);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Starts taking frames from the buffer.
    void start();
    // Stops taking frames for good. Unless the stream was drained to its end,
    // the server stops playing it at once and drops what it held; the frames
    // heard are then left in `buffer.framesPlayed`.
    void detach();
    // Takes the buffer's volume over; the stream's volume on the server.
    void volumeChanged();
    // False once the server or the stream failed.
    bool isAlive() const;
    // Frames the server has played of this stream.
    std::int64_t framesHeard() const;

    struct Stream;

private:
    explicit PulseOutput(std::unique_ptr<Stream> stream);
    std::unique_ptr<Stream> stream_;
};

}  // namespace tambrel::media
