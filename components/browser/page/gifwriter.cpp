#include "gifwriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kMaxCodes = 4096;  // LZW codes are at most 12 bits

void putWord(QByteArray& out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first, as GIF wants.
class BitPacker {
public:
    void put(int code, int width) {
        buffer_ |= std::uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.append(char(buffer_ & 0xff));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }

    QByteArray finish() {
        if (bits_ > 0)
            bytes_.append(char(buffer_ & 0xff));
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
};

QByteArray lzw(const std::vector<int>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int alphabet = 1 << minCodeSize;
    // next[code * alphabet + index]: the code for that string plus one index, or 0.
    std::vector<int> next(std::size_t(kMaxCodes) * alphabet, 0);
    int nextCode = end + 1;
    int width = minCodeSize + 1;
    BitPacker out;
    out.put(clear, width);

    int prefix = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        int& slot = next[std::size_t(prefix) * alphabet + k];
        if (slot != 0) {
            prefix = slot;
            continue;
        }
        out.put(prefix, width);
        slot = nextCode;
        // The decoder widens its codes one entry behind the encoder, so widen
        // once the new entry no longer fits the current width.
        if (nextCode == (1 << width) && width < 12)
            ++width;
        ++nextCode;
        if (nextCode == kMaxCodes) {
            out.put(clear, width);
            std::fill(next.begin(), next.end(), 0);
            nextCode = end + 1;
            width = minCodeSize + 1;
        }
        prefix = k;
    }
    out.put(prefix, width);
    out.put(end, width);
    return out.finish();
}

}  // namespace

GifWriter::GifWriter(QSize size, QList<QRgb> palette) : size_(size), palette_(std::move(palette)) {
    codeSize_ = 2;
    while ((1 << codeSize_) < palette_.size())
        ++codeSize_;
}

std::optional<QRgb> GifWriter::addFrame(const QImage& frame, int delayCentiseconds) {
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    std::vector<int> indices;
    indices.reserve(std::size_t(size_.width()) * size_.height());
    for (int y = 0; y < size_.height(); ++y) {
        for (int x = 0; x < size_.width(); ++x) {
            const QRgb colour = image.pixel(x, y) | 0xff000000u;
            const qsizetype index = palette_.indexOf(colour);
            if (index < 0)
                return colour;
            indices.push_back(int(index));
        }
    }

    // Graphic control: keep the frame in place (disposal 1), no transparency.
    frames_.append("\x21\xf9\x04\x04", 4);
    putWord(frames_, delayCentiseconds);
    frames_.append("\x00\x00", 2);
    // Image descriptor: the whole screen, no local palette, not interlaced.
    frames_.append('\x2c');
    putWord(frames_, 0);
    putWord(frames_, 0);
    putWord(frames_, size_.width());
    putWord(frames_, size_.height());
    frames_.append('\x00');
    frames_.append(char(codeSize_));
    const QByteArray data = lzw(indices, codeSize_);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        frames_.append(char(block.size()));
        frames_.append(block);
    }
    frames_.append('\x00');
    return std::nullopt;
}

QByteArray GifWriter::finish() const {
    QByteArray out("GIF89a");
    putWord(out, size_.width());
    putWord(out, size_.height());
    const int tableBits = codeSize_;  // table of 2^tableBits entries
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    out.append('\x00');  // background colour index
    out.append('\x00');  // square pixels
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette_.size() ? palette_.at(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop forever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    out.append(frames_);
    out.append('\x3b');
    return out;
}
