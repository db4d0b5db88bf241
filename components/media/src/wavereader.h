#pragma once

#include <tambrel/media/mediaerror.h>
#include <tambrel/media/wavedevice.h>

#include <QString>
#include <cstdint>
#include <memory>

namespace tambrel::media {

// A WAV file opened for decoding to interleaved float samples. Opening reads
// the header only. The file is held open by its descriptor from open() to
// close(), so renaming, replacing or deleting its path changes nothing here.
// Used by one thread at a time.
class WaveReader {
public:
    struct Format {
        int sampleRate = 0;
        int channels = 0;
        std::int64_t frames = 0;
        int bytesPerFrame = 0;    // of the decoded samples, for the byte time format
        bool sixteenBit = false;  // stored as 16-bit PCM
    };
    using Tags = WaveDevice::Tags;

    WaveReader();
    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    // Opens `path`, which must be a regular file; on failure returns the
    // error and puts the reason (the decoder's own words) in `detail`.
    MediaError open(const QString& path, QString* detail);
    void close();
    bool isOpen() const;

    const Format& format() const;
    // From the LIST INFO chunk, else from the broadcast extension ("bext":
    // its description as the title, its originator as the artist).
    const Tags& tags() const;
    std::int64_t frame() const;  // the next frame read() delivers

    // Reads up to `frames` frames into `out`. Returns the frames read; fewer
    // than asked means the end of the file, or a failure when the file ended
    // before its header said (see failed()).
    std::int64_t read(float* out, std::int64_t frames);
    bool failed() const;

    // Moves to `frame` at once. False, with nothing changed, for encodings
    // that cannot seek (GSM 6.10, G.721): rewind() and read forward instead.
    bool seek(std::int64_t frame);
    // Starts decoding again from the first frame of the same file. Fails
    // with FileChanged when the file no longer has the format it was opened
    // with (it was written over in place); the reader then reads nothing.
    MediaError rewind(QString* detail);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::media
