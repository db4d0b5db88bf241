#include "wavereader.h"

#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace tambrel::media {

struct WaveReader::Private {
    QString path;
    SNDFILE* file = nullptr;
    Format format;
    std::int64_t frame = 0;
    bool failed = false;

    void closeFile() {
        if (file)
            sf_close(file);
        file = nullptr;
    }
};

namespace {

bool isWaveContainer(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

MediaError classifyOpenFailure(int code) {
    switch (code) {
        case SF_ERR_UNRECOGNISED_FORMAT:
            return MediaError::NotWave;
        case SF_ERR_SYSTEM:
            return MediaError::FileUnreadable;
        case SF_ERR_UNSUPPORTED_ENCODING:
            return MediaError::UnsupportedEncoding;
        default:
            // The remaining codes are the decoder's findings about a header
            // it recognised but could not accept.
            return MediaError::MalformedFile;
    }
}

// A folder on the way that may not be entered makes its files look missing:
// the outermost such folder when that is why `path` cannot be looked at,
// else empty.
QString folderNotEntered(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 || errno != EACCES)
        return {};
    QString blocked;
    // Up by the names alone: looking at a folder below the blocked one fails.
    for (QString folder = QFileInfo(path).absolutePath();; folder = QFileInfo(folder).path()) {
        if (::access(QFile::encodeName(folder).constData(), X_OK) != 0)
            blocked = folder;
        if (folder == QFileInfo(folder).path())
            return blocked;
    }
}

}  // namespace

WaveReader::WaveReader() : d(std::make_unique<Private>()) {}

WaveReader::~WaveReader() {
    d->closeFile();
}

MediaError WaveReader::open(const QString& path, QString* detail) {
    close();
    if (path.isEmpty())
        return MediaError::NoFileName;
    const QFileInfo info(path);
    if (!info.exists()) {
        const QString folder = folderNotEntered(path);
        if (folder.isEmpty())
            return MediaError::FileNotFound;
        *detail = QStringLiteral("The folder \"%1\" may not be entered.").arg(folder);
        return MediaError::FileUnreadable;
    }
    if (!info.isFile() || !info.isReadable())
        return MediaError::FileUnreadable;
    if (info.size() == 0)
        return MediaError::EmptyFile;

    SF_INFO sfinfo{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &sfinfo);
    if (!file) {
        *detail = QString::fromLocal8Bit(sf_strerror(nullptr));
        return classifyOpenFailure(sf_error(nullptr));
    }
    auto reject = [&](MediaError error) {
        sf_close(file);
        return error;
    };
    if (!isWaveContainer(sfinfo.format))
        return reject(MediaError::NotWave);
    if (sfinfo.channels <= 0 || sfinfo.samplerate <= 0)
        return reject(MediaError::BadFormat);
    if (sfinfo.frames <= 0)
        return reject(MediaError::NoFrames);

    d->path = path;
    d->file = file;
    d->format = {sfinfo.samplerate, sfinfo.channels, sfinfo.frames,
                 sfinfo.channels * int(sizeof(float))};
    d->frame = 0;
    d->failed = false;
    return MediaError::None;
}

void WaveReader::close() {
    d->closeFile();
    d->path.clear();
    d->format = {};
    d->frame = 0;
    d->failed = false;
}

bool WaveReader::isOpen() const {
    return d->file != nullptr;
}

const WaveReader::Format& WaveReader::format() const {
    return d->format;
}

std::int64_t WaveReader::frame() const {
    return d->frame;
}

bool WaveReader::failed() const {
    return d->failed;
}

std::int64_t WaveReader::read(float* out, std::int64_t frames) {
    frames = std::min(frames, d->format.frames - d->frame);
    if (frames <= 0 || !d->file)
        return 0;
    const sf_count_t got = std::max<sf_count_t>(sf_readf_float(d->file, out, frames), 0);
    d->frame += got;
    // The header promised more: the file shrank or a read failed.
    if (got < frames)
        d->failed = true;
    return got;
}

MediaError WaveReader::seek(std::int64_t frame, QString* detail) {
    if (!d->file)
        return MediaError::NotOpen;
    frame = std::clamp<std::int64_t>(frame, 0, d->format.frames);
    d->failed = false;
    if (sf_seek(d->file, frame, SEEK_SET) >= 0) {
        d->frame = frame;
        return MediaError::None;
    }
    // No seeking in this encoding: start again and decode up to the frame.
    d->closeFile();
    SF_INFO sfinfo{};
    d->file = sf_open(QFile::encodeName(d->path).constData(), SFM_READ, &sfinfo);
    if (!d->file) {
        *detail = QString::fromLocal8Bit(sf_strerror(nullptr));
        d->failed = true;
        return MediaError::SeekFailed;
    }
    d->frame = 0;
    std::vector<float> scratch(std::size_t(4096) * d->format.channels);
    while (d->frame < frame) {
        const std::int64_t want = std::min<std::int64_t>(4096, frame - d->frame);
        if (read(scratch.data(), want) < want) {
            *detail = QStringLiteral("The file ended before the asked position.");
            return MediaError::SeekFailed;
        }
    }
    return MediaError::None;
}

}  // namespace tambrel::media
