#pragma once
// A file opened for reading only when it is a regular file: checked before
// the open, opened without blocking (a FIFO or a device swapped in between
// cannot hang the open), and checked again on the open descriptor.

#include <QByteArray>
#include <QString>
#include <optional>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT RegularFile {
public:
    // nullopt when there is no such file. Raises "Path/File access error"
    // (75) naming the path and the reason for anything else that cannot be
    // opened, a folder, a FIFO or a device among them.
    static std::optional<RegularFile> open(const QString& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    const QString& path() const { return path_; }
    qint64 size() const { return size_; }
    // Up to length bytes from offset (fewer at the end of the file). Raises
    // 75 as open does.
    QByteArray read(qint64 offset, qint64 length) const;

private:
    RegularFile(QString path, int fd, qint64 size);
    QString path_;
    int fd_;
    qint64 size_;
};

}  // namespace formsrt
