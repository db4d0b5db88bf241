#pragma once
// Small WAV files written byte by byte, for tests that must not depend on
// the decoding library they test (or link anything but Qt's core).

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tambrel::test {

// A PCM WAV of silence, 8 kHz mono 8-bit: 8 bytes a millisecond.
inline bool writeSilence(const QString& path, int milliseconds) {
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
    u32(36 + data);
    header += "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // frames a second
    u32(8000);  // bytes a second
    u16(1);     // bytes a frame
    u16(8);     // bits a sample
    header += "data";
    u32(data);
    file.write(header);
    file.write(QByteArray(qsizetype(data), char(0x80)));
    return file.error() == QFile::NoError;
}

}  // namespace tambrel::test
