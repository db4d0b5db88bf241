// Text-file decoding on any bytes: either the bytes are UTF-8 and the
// characters encode back to them (a leading byte-order mark aside), or each
// byte became one Windows-1252 character.

#include <formsrt/core/textcodec.h>
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

bool isWindows1252Of(const QString& text, const QByteArray& bytes) {
    if (text.size() != bytes.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Outside 0x80..0x9F a byte is its own character.
        if ((b < 0x80 || b >= 0xA0) && text[i].unicode() != b)
            return false;
        if (b >= 0x80 && b < 0xA0 && text[i].unicode() < 0x80)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = formsrt::decodeText(bytes);
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    fuzz::check(text.toUtf8() == body || isWindows1252Of(text, bytes),
                "the text is neither the UTF-8 nor the Windows-1252 reading of the bytes",
                QString::fromLatin1(bytes.toHex()));
    return 0;
}
