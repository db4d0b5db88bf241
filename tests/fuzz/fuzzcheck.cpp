#include "fuzzcheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, qPrintable(detail));
    std::abort();
}

QString scratchFolder() {
    static const QTemporaryDir folder;
    check(folder.isValid(), "no scratch folder", folder.errorString());
    return folder.path();
}

void writeFresh(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write", path);
    check(file.write(bytes) == bytes.size(), "short write", path);
    file.close();
    // One second apart from a fixed origin: distinct whatever the clock's
    // resolution and however fast the inputs come.
    static long stamp = 1'000'000'000;
    ++stamp;
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    check(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0,
          "cannot set the file's time", path);
}

}  // namespace fuzz
