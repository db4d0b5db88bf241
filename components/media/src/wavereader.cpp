#include "wavereader.h"

#include "dynamiclibrary.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tambrel::media {

namespace {

// libsndfile's functions, taken from the library the first time a file is
// opened; `error` says why there are none.
struct Sndfile {
    decltype(&sf_open_fd) openFd = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_error) error = nullptr;
    decltype(&sf_strerror) strerror = nullptr;
    decltype(&sf_readf_float) readfFloat = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
    decltype(&sf_seek) seek = nullptr;
    decltype(&sf_get_string) getString = nullptr;
    decltype(&sf_command) command = nullptr;
    QString missing;
};

const Sndfile& sndfile() {
    static const Sndfile api = [] {
        DynamicLibrary library("sndfile", 1);
        Sndfile f;
        library.resolve(f.openFd, "sf_open_fd");
        library.resolve(f.close, "sf_close");
        library.resolve(f.error, "sf_error");
        library.resolve(f.strerror, "sf_strerror");
        library.resolve(f.readfFloat, "sf_readf_float");
        library.resolve(f.readfShort, "sf_readf_short");
        library.resolve(f.seek, "sf_seek");
        library.resolve(f.getString, "sf_get_string");
        library.resolve(f.command, "sf_command");
        f.missing = library.error();
        return f;
    }();
    return api;
}

}  // namespace

struct WaveReader::Private {
    int fd = -1;
    SNDFILE* file = nullptr;
    SF_INFO info{};  // as the file was opened, to recognise it again
    Format format;
    Tags tags;
    std::int64_t frame = 0;
    bool failed = false;
    // 16-bit PCM (format.sixteenBit), the commonest encoding, is read as
    // stored and widened here: libsndfile's own widening to float costs
    // about nine instructions a sample, this one about one, to the same
    // values (s / 32768).
    std::vector<std::int16_t> stored;

    void closeFile() {
        if (file)
            sndfile().close(file);
        file = nullptr;
    }
    void closeAll() {
        closeFile();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

namespace {

bool isWaveContainer(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 ||
           major == SF_FORMAT_W64;
}

// libsndfile's own number for "not a regular file (possibly a pipe?)". The
// file was checked to be a regular one before it was handed over, so this
// comes from a codec inside a WAV (MPEG audio) that found no sound it could
// start decoding.
constexpr int kDecoderFoundNoStream = 7;
// libsndfile's "SF_INFO struct incomplete": a header it read whole whose
// sample rate is not a positive number (no channels has a number of its own).
constexpr int kNoSampleRate = 24;

MediaError classifyOpenFailure(int code, QString* detail) {
    if (code == kDecoderFoundNoStream) {
        *detail = QStringLiteral("Its sound data could not be decoded.");
        return MediaError::MalformedFile;
    }
    if (code == kNoSampleRate)
        return MediaError::BadFormat;
    *detail = QString::fromLocal8Bit(sndfile().strerror(nullptr));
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

// Tags are bytes in no stated encoding: UTF-8 where they are that, else
// Latin-1, which every byte is.
QString tagText(const char* bytes, std::size_t size) {
    const QByteArrayView text(bytes, qsizetype(strnlen(bytes, size)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(text);
    return (utf8.hasError() ? QString::fromLatin1(text) : decoded).trimmed();
}

WaveReader::Tags readTags(SNDFILE* file) {
    const auto info = [file](int which) {
        const char* text = sndfile().getString(file, which);
        return text ? tagText(text, std::strlen(text)) : QString();
    };
    WaveReader::Tags tags{info(SF_STR_TITLE), info(SF_STR_ARTIST), info(SF_STR_ALBUM)};
    SF_BROADCAST_INFO bext{};
    if (sndfile().command(file, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE) {
        if (tags.title.isEmpty())
            tags.title = tagText(bext.description, sizeof bext.description);
        if (tags.artist.isEmpty())
            tags.artist = tagText(bext.originator, sizeof bext.originator);
    }
    return tags;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens `path` for reading if it is a regular file. Opened without blocking,
// so a FIFO or a device put in its place cannot hold the caller, and then
// checked, so that what is checked is what was opened.
MediaError openRegularFile(const QString& path, int* fd, QString* detail) {
    *fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        *detail = systemError();
        if (const QString folder = folderNotEntered(path); !folder.isEmpty())
            *detail = QStringLiteral("The folder \"%1\" may not be entered.").arg(folder);
        else if (missing)
            return MediaError::FileNotFound;
        return MediaError::FileUnreadable;
    }
    struct stat st {};
    MediaError e = MediaError::None;
    if (::fstat(*fd, &st) != 0) {
        *detail = systemError();
        e = MediaError::FileUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
        *detail = QStringLiteral("It is not a regular file.");
        e = MediaError::FileUnreadable;
    } else if (st.st_size == 0) {
        e = MediaError::EmptyFile;
    } else if (::fcntl(*fd, F_SETFL, 0) != 0) {
        *detail = systemError();
        e = MediaError::FileUnreadable;
    }
    if (e != MediaError::None) {
        ::close(*fd);
        *fd = -1;
    }
    return e;
}

// The decoder over `fd` from its first byte; the descriptor stays ours.
// libsndfile closes the descriptor it is given when it cannot open a
// decoder over it, whatever it is told: it gets a copy of its own, closed
// with the decoder, so that ours is never closed twice (the second time,
// whatever another thread had opened under the same number since).
SNDFILE* openDecoder(int fd, SF_INFO* info) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return nullptr;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    *info = {};
    return sndfile().openFd(copy, SFM_READ, info, SF_TRUE);
}

// Frames of 16-bit PCM read at a time, and the samples widened at a time:
// a block of constant length the compiler turns into a few vector
// instructions.
constexpr std::int64_t kStoredFrames = 4096;
constexpr std::size_t kWidenBlock = 16;

void widen(const std::int16_t* in, std::size_t count, float* out) {
    constexpr float scale = 1.0f / 32768;
    std::size_t i = 0;
    for (; i + kWidenBlock <= count; i += kWidenBlock) {
        for (std::size_t j = 0; j < kWidenBlock; ++j)
            out[i + j] = float(in[i + j]) * scale;
    }
    for (; i < count; ++i)
        out[i] = float(in[i]) * scale;
}

// Reads 16-bit PCM through `stored` (kStoredFrames frames), widening it into `out`; the frames
// read.
std::int64_t readPcm16(SNDFILE* file, int channels, std::vector<std::int16_t>& stored, float* out,
                       std::int64_t frames) {
    const auto perFrame = std::size_t(channels);
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t want = std::min(frames - done, kStoredFrames);
        const sf_count_t got =
            std::max<sf_count_t>(sndfile().readfShort(file, stored.data(), want), 0);
        widen(stored.data(), std::size_t(got) * perFrame, out + std::size_t(done) * perFrame);
        done += got;
        if (got < want)
            break;
    }
    return done;
}

}  // namespace

WaveReader::WaveReader() : d(std::make_unique<Private>()) {}

WaveReader::~WaveReader() {
    d->closeAll();
}

MediaError WaveReader::open(const QString& path, QString* detail) {
    close();
    if (path.isEmpty())
        return MediaError::NoFileName;
    if (const QString& missing = sndfile().missing; !missing.isEmpty()) {
        *detail = missing;
        return MediaError::DecoderMissing;
    }
    int fd = -1;
    if (const MediaError e = openRegularFile(path, &fd, detail); e != MediaError::None)
        return e;

    SF_INFO sfinfo{};
    SNDFILE* file = openDecoder(fd, &sfinfo);
    if (!file) {
        const MediaError e = classifyOpenFailure(sndfile().error(nullptr), detail);
        ::close(fd);
        return e;
    }
    auto reject = [&](MediaError error) {
        sndfile().close(file);
        ::close(fd);
        return error;
    };
    if (!isWaveContainer(sfinfo.format))
        return reject(MediaError::NotWave);
    if (sfinfo.channels <= 0 || sfinfo.samplerate <= 0)
        return reject(MediaError::BadFormat);
    if (sfinfo.frames <= 0)
        return reject(MediaError::NoFrames);

    d->fd = fd;
    d->file = file;
    d->info = sfinfo;
    d->format = {sfinfo.samplerate, sfinfo.channels, sfinfo.frames,
                 sfinfo.channels * int(sizeof(float)),
                 (sfinfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16};
    d->tags = readTags(file);
    d->frame = 0;
    d->failed = false;
    if (d->format.sixteenBit)
        d->stored.assign(std::size_t(kStoredFrames) * std::size_t(sfinfo.channels), 0);
    return MediaError::None;
}

void WaveReader::close() {
    d->closeAll();
    d->info = {};
    d->format = {};
    d->tags = {};
    d->frame = 0;
    d->failed = false;
    d->stored = {};
}

bool WaveReader::isOpen() const {
    return d->file != nullptr;
}

const WaveReader::Format& WaveReader::format() const {
    return d->format;
}

const WaveReader::Tags& WaveReader::tags() const {
    return d->tags;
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
    const std::int64_t got =
        d->format.sixteenBit ? readPcm16(d->file, d->format.channels, d->stored, out, frames)
                             : std::max<sf_count_t>(sndfile().readfFloat(d->file, out, frames), 0);
    d->frame += got;
    // The header promised more: the file shrank or a read failed.
    if (got < frames)
        d->failed = true;
    return got;
}

bool WaveReader::seek(std::int64_t frame) {
    if (!d->file)
        return false;
    frame = std::clamp<std::int64_t>(frame, 0, d->format.frames);
    if (sndfile().seek(d->file, frame, SEEK_SET) < 0)
        return false;
    d->frame = frame;
    d->failed = false;
    return true;
}

MediaError WaveReader::rewind(QString* detail) {
    if (!d->file)
        return MediaError::NotOpen;
    d->closeFile();
    SF_INFO sfinfo{};
    d->file = openDecoder(d->fd, &sfinfo);
    // The caller's buffers are sized from the first header: another one is
    // not decoded into them, and the reader reads nothing more.
    const bool same = d->file && sfinfo.format == d->info.format &&
                      sfinfo.channels == d->info.channels &&
                      sfinfo.samplerate == d->info.samplerate && sfinfo.frames == d->info.frames;
    if (!same) {
        *detail = d->file ? QString() : QString::fromLocal8Bit(sndfile().strerror(nullptr));
        d->closeFile();
        d->failed = true;
        return MediaError::FileChanged;
    }
    d->frame = 0;
    d->failed = false;
    return MediaError::None;
}

}  // namespace tambrel::media
