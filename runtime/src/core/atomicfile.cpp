#include <formsrt/core/atomicfile.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <formsrt/core/error.h>

namespace formsrt {

namespace {

[[noreturn]] void failed(const QString& path, const QString& why) {
    throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                       QStringLiteral("\"%1\" cannot be written: %2").arg(path, why));
}

}  // namespace

// QSaveFile writes a new file beside the target (through a symbolic link),
// keeps the old one's permissions, syncs it and renames it over the old one.
void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo link(path);
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        failed(path, QStringLiteral("its folder \"%1\" cannot be made").arg(folder));
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        failed(path, QStringLiteral("it is not a regular file"));  // never renamed over
    QSaveFile file(target);
    // Unbuffered, so a refused write (over the file size limit, a full disk) is seen
    // at the write itself: a buffered one is lost at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit())
        failed(path, file.errorString());
}

}  // namespace formsrt
