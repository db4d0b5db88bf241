/*
 * Opens a file for reading and hands out its bytes by offset, accepting nothing but regular files.
 * RegularFile::open returns an empty result for an absent path and throws for other failures. The
 * object it returns owns the descriptor, keeps the size found at opening and closes the descriptor
 * when destroyed.
 */
#include <formsrt/core/regularfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include <formsrt/core/error.h>

namespace formsrt {

namespace {

[[noreturn]] void unreadable(const QString& path, const QString& why) {
    throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                       QStringLiteral("\"%1\" cannot be read: %2").arg(path, why));
}

[[noreturn]] void systemFailure(const QString& path) {
    unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
}

[[noreturn]] void notRegular(const QString& path) {
    unreadable(path, QStringLiteral("it is not a regular file"));
}

}  // namespace

std::optional<RegularFile> RegularFile::open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // A device or pipe is turned away before it is opened, since opening one can already have an
    // effect.
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        systemFailure(path);
    }
    if (!S_ISREG(info.st_mode))
        notRegular(path);
    // The path may name something else by now, so O_NONBLOCK keeps a pipe from holding up the
    // open, and fstat below repeats the test on the descriptor itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        systemFailure(path);
    // From here the object owns fd, so a throw below closes it.
    RegularFile file(path, fd, 0);
    if (::fstat(fd, &info) != 0)
        systemFailure(path);
    if (!S_ISREG(info.st_mode))
        notRegular(path);
    file.size_ = info.st_size;
    return file;
}

RegularFile::RegularFile(QString path, int fd, qint64 size)
    : path_(std::move(path)), fd_(fd), size_(size) {}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), size_(other.size_) {
    // Without this the moved-from object's destructor would close the descriptor too.
    other.fd_ = -1;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray RegularFile::read(qint64 offset, qint64 length) const {
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, std::size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            systemFailure(path_);
        // The file may have shrunk since it was opened; the result is then shorter than length.
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

}  // namespace formsrt
