#pragma once
// Bytes of a text file to characters: UTF-8 where the bytes are valid UTF-8
// (a byte-order mark dropped), otherwise Windows-1252.

#include <QByteArray>
#include <QString>

namespace formsrt {

QString decodeText(const QByteArray& bytes);

}  // namespace formsrt
