/*
 * Serialises changes to one registry file between programs by an exclusive flock on a companion
 * file beside it. The constructor blocks until it holds the lock, and the destructor deletes the
 * companion and lets go. In some cases the constructor returns holding nothing, so a live object
 * does not prove that the lock is held.
 */
#include "ole/registry/registrylock_p.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <formsrt/core/error.h>

namespace formsrt::ole {

namespace {

// Reads errno for its message, so nothing that may change errno can run between the failed call
// and this one.
[[noreturn]] void cannotLock(const QString& lockFile) {
    throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                       QStringLiteral("\"%1\" cannot be locked: %2")
                           .arg(lockFile, QString::fromLocal8Bit(std::strerror(errno))));
}

// Compares device and inode; a name that no longer exists counts as different.
bool sameFile(int fd, const QByteArray& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

QString RegistryLock::lockPath(const QString& path) {
    return path + QStringLiteral(".lock");
}

RegistryLock::RegistryLock(const QString& path) {
    const QByteArray registry = QFile::encodeName(path);
    struct stat info {};
    if (::stat(registry.constData(), &info) == 0 ? !S_ISREG(info.st_mode) : errno != ENOENT)
        return;  // reading it fails with its own reason
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockFile = lockPath(path);
    const QByteArray name = QFile::encodeName(lockFile);
    // The holder before removes the file it locked: a lock taken on a file
    // that is no longer at the path is taken again on the one there now.
    for (;;) {
        // O_CLOEXEC matters because a flock lasts while any inherited copy of the descriptor stays
        // open.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EACCES || errno == EROFS || errno == ENOENT || errno == EPERM)
                return;
            cannotLock(lockFile);
        }
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // close may overwrite errno, which cannotLock reports.
            const int why = errno;
            ::close(fd);
            errno = why;
            cannotLock(lockFile);
        }
        if (sameFile(fd, name)) {
            fd_ = fd;
            lockFile_ = lockFile;
            return;
        }
        ::close(fd);
    }
}

// Unlinks while still locked; after the close, the name could already be another holder's lock.
RegistryLock::~RegistryLock() {
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(lockFile_).constData());
    ::close(fd_);
}

}  // namespace formsrt::ole
