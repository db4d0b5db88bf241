#pragma once
// Reading the small text files the run time keeps its settings in (the
// application manifest, the registries, a stored property bag): regular
// files only, opened without blocking, and no larger than kMaxSettingsSize,
// so a FIFO, a device or a runaway file can neither hang nor exhaust the
// program that reads it.

#include <QByteArray>
#include <QString>
#include <optional>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// The most a settings file (and a property bag's text) may hold.
inline constexpr qint64 kMaxSettingsSize = 16 * 1024 * 1024;

// The bytes of the file at path; nullopt when there is no such file. Raises
// "Path/File access error" (75) naming the path for something that is not a
// regular file or cannot be read, and "Invalid file format" (321) naming the
// size for a file larger than kMaxSettingsSize.
FORMSRT_EXPORT std::optional<QByteArray> readSettingsFile(const QString& path);

// The error a settings text larger than kMaxSettingsSize raises.
[[noreturn]] FORMSRT_EXPORT void settingsTooLarge(const QString& what, qint64 size);

}  // namespace formsrt
