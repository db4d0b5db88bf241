#pragma once
// What the fuzz targets share: the libFuzzer entry points, a check that
// stops the run with a message (libFuzzer keeps the input that did it), and
// a scratch file whose every write is seen as a change.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

[[noreturn]] void fail(const char* what, const QString& detail = {});

inline void check(bool condition, const char* what, const QString& detail = {}) {
    if (!condition)
        fail(what, detail);
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A private folder for this process's scratch files, removed at exit.
QString scratchFolder();

// Replaces path's content with bytes and gives it a modification time never
// used before in this process, so readers that cache a file by its time and
// size (QSettings) read every input afresh.
void writeFresh(const QString& path, const QByteArray& bytes);

}  // namespace fuzz
