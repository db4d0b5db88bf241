#pragma once
// Replacing a file whole or not at all: the bytes go to a new file beside it,
// which is synced and then renamed over it, so a failed write leaves the old
// file as it was and a reader never sees half of the new one.

#include <QByteArray>
#include <QString>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// Writes bytes as the file at path (through a symbolic link to its target),
// making its folder when missing. A file replaced keeps its mode; a new one
// gets 0666 less the process's umask. Raises "Path/File access error" (75) naming
// the path and the reason when the folder cannot be made, something other
// than a regular file is there, or a write, the sync or the rename fails.
FORMSRT_EXPORT void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace formsrt
