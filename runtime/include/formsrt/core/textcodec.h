#pragma once
// Bytes of a text file to characters: UTF-8 where the bytes are valid UTF-8
// (a byte-order mark dropped), otherwise Windows-1252.

#include <QByteArray>
#include <QString>

#include <formsrt/formsrt_export.h>

namespace formsrt {

FORMSRT_EXPORT QString decodeText(const QByteArray& bytes);

}  // namespace formsrt
