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

// The process's file mode mask, read without setting it: umask() can only
// be read by changing it, which another thread creating a file meanwhile
// would see.
mode_t fileModeMask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo link(path);
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        failed(path, QStringLiteral("its folder \"%1\" cannot be made").arg(folder));
    const QByteArray name = QFile::encodeName(target);
    struct stat info {};
    const bool replaces = ::stat(name.constData(), &info) == 0;
    if (replaces && !S_ISREG(info.st_mode))  // a device or FIFO is never renamed over
        failed(path, QStringLiteral("it is not a regular file"));
    // A new file gets the mode open() would give it.
    const mode_t mode = replaces ? info.st_mode & 07777 : 0666 & ~fileModeMask();
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        failed(path, QStringLiteral("no new file can be made beside it: %1").arg(systemError()));
    const auto abandon = [&](const QString& why) {
        ::close(fd);
        ::unlink(temporary.constData());
        failed(path, why);
    };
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
        const QString why = systemError();
        ::unlink(temporary.constData());
        failed(path, why);
    }
}

}  // namespace formsrt
