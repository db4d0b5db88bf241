/*
 * Reads a whole settings file into memory, up to kMaxSettingsSize bytes. A missing file gives
 * nullopt, so the caller can tell it from an empty one; a file over the limit raises 321 and other
 * failures raise 75. The path is checked first, then the opened descriptor, and the size is
 * checked again as the bytes come in.
 */
#include "core/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace formsrt {

namespace {

[[noreturn]] void unreadable(const QString& path, const QString& why) {
    throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                       QStringLiteral("\"%1\" cannot be read: %2").arg(path, why));
}

QString systemError(int number) {
    return QString::fromLocal8Bit(std::strerror(number));
}

// Closes the descriptor on every way out, including the throws. It accepts -1, so the result of
// open can be wrapped before it is tested. Copying is barred because two owners would close the
// same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// what goes into the message as given, so a caller naming a path adds the quotes itself.
void settingsTooLarge(const QString& what, qint64 size) {
    throw RuntimeError(static_cast<int>(ErrorNumber::InvalidFileFormat),
                       QStringLiteral("Invalid file format: %1 is %2 bytes, more than the %3 a "
                                      "settings file may hold")
                           .arg(what)
                           .arg(size)
                           .arg(kMaxSettingsSize));
}

std::optional<QByteArray> readSettingsFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, as in notes.txt/settings, so
        // the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        unreadable(path, systemError(errno));
    }
    if (!S_ISREG(info.st_mode))
        unreadable(path, QStringLiteral("it is not a regular file"));
    // Non-blocking, so a file swapped for a FIFO after the check cannot hang
    // the open; the descriptor's own type is then what counts.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        unreadable(path, systemError(errno));
    // Overwrites info, so the type and size tested below belong to the file actually opened.
    if (::fstat(fd.get(), &info) != 0)
        unreadable(path, systemError(errno));
    if (!S_ISREG(info.st_mode))
        unreadable(path, QStringLiteral("it is not a regular file"));
    // Refuses a large file before reading any of it; one of exactly the limit passes.
    if (info.st_size > kMaxSettingsSize)
        settingsTooLarge(QStringLiteral("\"%1\"").arg(path), info.st_size);
    QByteArray bytes;
    char buffer[65536];
    // A read may return less than was asked for, so only 0 marks the end. EINTR means a signal
    // came before any data, and the read is simply repeated.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            unreadable(path, systemError(errno));
        }
        if (got == 0)
            return bytes;
        // Tested before the append, so bytes never grows past the limit.
        if (bytes.size() + got > kMaxSettingsSize)  // it grew while being read
            settingsTooLarge(QStringLiteral("\"%1\"").arg(path), bytes.size() + got);
        bytes.append(buffer, got);
    }
}

}  // namespace formsrt
