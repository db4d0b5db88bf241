/*
 * Replaces a file's content in one step: the bytes go to a temporary file beside the target, are
 * flushed to disk and then renamed over it. Until the rename succeeds the old file stays
 * untouched, and a failure raises RuntimeError naming the path.
 */
#include <formsrt/core/atomicfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <formsrt/core/error.h>

namespace formsrt {

namespace {

[[noreturn]] void failed(const QString& path, const QString& why) {
    throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                       QStringLiteral("\"%1\" cannot be written: %2").arg(path, why));
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo link(path);
    // Renaming over a symbolic link would replace the link itself, so a link that resolves is
    // followed first.
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        failed(path, QStringLiteral("its folder \"%1\" cannot be made").arg(folder));
    const QByteArray name = QFile::encodeName(target);
    // mkostemp creates its file for the owner alone; fchmod later applies this mode, or the old
    // file's permissions.
    mode_t mode = 0644;
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))  // a device or FIFO is never renamed over
            failed(path, QStringLiteral("it is not a regular file"));
        mode = info.st_mode & 07777;
    }
    // The same folder keeps both names on one file system, which rename requires.
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        failed(path, QStringLiteral("no new file can be made beside it: %1").arg(systemError()));
    const auto abandon = [&](const QString& why) {
        ::close(fd);
        ::unlink(temporary.constData());
        failed(path, why);
    };
    // A write may take fewer bytes than asked, so the loop continues from where it stopped.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote =
            ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            abandon(systemError());
        done += wrote;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        abandon(systemError());
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        failed(path, systemError());
    }
    if (std::rename(temporary.constData(), name.constData()) != 0) {
        // Kept before unlink can change errno.
        const QString why = systemError();
        ::unlink(temporary.constData());
        failed(path, why);
    }
}

}  // namespace formsrt
