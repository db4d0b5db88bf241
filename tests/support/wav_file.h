#pragma once
// Small WAV files written byte by byte, for tests that must not depend on
// the decoding library they test (or link anything but Qt's core).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <utility>

namespace tambrel::test {

// A LIST INFO chunk of tags: pairs of a four-letter id (INAM, IART, IPRD)
// and its text, each written with its NUL and padded to even length.
inline QByteArray infoList(std::initializer_list<std::pair<const char*, QByteArray>> tags) {
    QByteArray body = "INFO";
    for (const auto& [id, text] : tags) {
        QByteArray value = text + '\0';
        if (value.size() % 2)
            value += '\0';
        const auto size = quint32(text.size() + 1);
        body += QByteArray(id, 4);
        for (int i = 0; i < 4; ++i)
            body += char((size >> (8 * i)) & 0xFF);
        body += value;
    }
    QByteArray list = "LIST";
    for (int i = 0; i < 4; ++i)
        list += char((quint32(body.size()) >> (8 * i)) & 0xFF);
    return list + body;
}

// A PCM WAV of silence, 8 kHz mono 8-bit: 8 bytes a millisecond. `chunks`
// (whole chunks, such as infoList()) go between the format and the sound.
inline bool writeSilence(const QString& path, int milliseconds, const QByteArray& chunks = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 data = quint32(milliseconds) * 8;
    QByteArray header;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            header += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](quint16 v) {
        header += char(v & 0xFF);
        header += char(v >> 8);
    };
    header += "RIFF";
    u32(36 + quint32(chunks.size()) + data);
    header += "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // frames a second
    u32(8000);  // bytes a second
    u16(1);     // bytes a frame
    u16(8);     // bits a sample
    header += chunks;
    header += "data";
    u32(data);
    file.write(header);
    file.write(QByteArray(qsizetype(data), char(0x80)));
    return file.error() == QFile::NoError;
}

}  // namespace tambrel::test
