#pragma once
// A local file's name is bytes; the program's texts are characters. A name
// whose bytes are no text in the system's encoding (a Latin-1 "café.wav" on
// a UTF-8 system) cannot be carried as a text and opened again by it: it is
// told as such instead of opening some other name.

#include <QByteArray>
#include <QString>
#include <optional>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// The name as text when encoding that text gives back the same bytes;
// nullopt when it does not.
FORMSRT_EXPORT std::optional<QString> decodeFileName(const QByteArray& name);

// The name for a message: its valid characters, and each byte that is none
// as `\xNN`.
FORMSRT_EXPORT QString printableFileName(const QByteArray& name);

// "The file name "<printable>" cannot be represented in this system's
// encoding", for a name decodeFileName refuses.
FORMSRT_EXPORT QString unrepresentableFileName(const QByteArray& name);

}  // namespace formsrt
