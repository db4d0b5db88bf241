// The wave-audio device on any bytes: open, play (the first chunk is decoded
// at once, the rest by the feeder thread), seek into the middle and to the
// end, poll, stop and close. Whatever the bytes, the device either opens a
// file it can describe or says why it cannot; it never crashes or hangs.
// The outputs play nowhere (each takes one block, then nothing) and close at
// once, so an input costs its decoding, not the time a real output takes.

#include <QFile>

#include <tambrel/media/wavedevice.h>
#include "audiooutput.h"
#include "fuzzcheck.h"

using tambrel::media::AudioOutput;
using tambrel::media::DeviceMode;
using tambrel::media::MediaError;
using tambrel::media::TimeFormat;
using tambrel::media::WaveDevice;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AudioOutput::setSink(AudioOutput::Sink::Nowhere);
    return 0;
}

namespace {

// Each input in a file of its own, removed after it: a file truncated and
// written again is flushed to disk at every close by the file system.
class InputFile {
public:
    explicit InputFile(const QByteArray& bytes) {
        static int count = 0;
        path_ = fuzz::scratchFolder() + QStringLiteral("/input-%1.wav").arg(++count);
        QFile file(path_);
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::NewOnly), "cannot write", path_);
        fuzz::check(file.write(bytes) == bytes.size(), "short write", path_);
    }
    ~InputFile() { QFile::remove(path_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InputFile input(fuzz::bytesOf(data, size));
    const QString& path = input.path();
    WaveDevice device;
    if (device.open(path) != MediaError::None) {
        fuzz::check(device.mode() == DeviceMode::NotOpen, "a failed open left the device open");
        fuzz::check(!device.errorText().isEmpty(), "a failed open without a reason");
        return 0;
    }
    fuzz::check(device.mode() == DeviceMode::Stopped, "open but not stopped");
    fuzz::check(device.sampleRate() > 0 && device.channels() > 0, "open with no format");
    const std::int64_t frames = device.length(TimeFormat::Samples);
    fuzz::check(frames > 0, "open with no frames");
    fuzz::check(device.position(TimeFormat::Samples) == 0, "open away from the start");

    device.play();
    device.seek(frames / 2, TimeFormat::Samples);
    device.seek(device.length(TimeFormat::Milliseconds), TimeFormat::Milliseconds);
    const std::int64_t at = device.position(TimeFormat::Samples);
    fuzz::check(at >= 0 && at <= frames, "position outside the file");
    device.poll();
    device.stop();
    device.close();
    fuzz::check(device.mode() == DeviceMode::NotOpen && !device.isFeeding(),
                "closed with a feeder still running");
    return 0;
}
