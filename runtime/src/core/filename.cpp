/*
 * Turns the raw bytes of file names into text, refusing those that would not encode back to the
 * same bytes, and spells such names out readably for messages.
 */
#include <formsrt/core/filename.h>

#include <QFile>

namespace formsrt {

std::optional<QString> decodeFileName(const QByteArray& name) {
    QString text = QFile::decodeName(name);
    // Decoding may put a substitute for bytes it cannot read; only the round trip shows that the
    // text still names the same file.
    if (QFile::encodeName(text) != name)
        return std::nullopt;
    return text;
}

QString printableFileName(const QByteArray& name) {
    // A character takes at most four bytes in the encodings in use.
    constexpr qsizetype kLongest = 4;
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        qsizetype length = 1;
        std::optional<QString> character;
        // Shortest first, so a bad byte costs only itself: in UTF-8 the bytes 61 FF 62 print as
        // a\xFFb.
        for (; length <= kLongest && i + length <= name.size(); ++length) {
            if ((character = decodeFileName(name.sliced(i, length))))
                break;
        }
        if (character) {
            out += *character;
            i += length;
        } else {
            out += QStringLiteral("\\x") +
                   QString::number(uchar(name[i]), 16).rightJustified(2, u'0').toUpper();
            ++i;
        }
    }
    return out;
}

QString unrepresentableFileName(const QByteArray& name) {
    return QStringLiteral("The file name \"%1\" cannot be represented in this system's encoding")
        .arg(printableFileName(name));
}

}  // namespace formsrt
