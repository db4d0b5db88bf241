/*
 * Collects full-size frames as palette indices, then encodes them through giflib into a GIF held
 * in memory. The palette fixed at construction decides both the index width and which pixels
 * addFrame() accepts, so finish() has no colours left to match. finish() leaves the stored frames
 * unchanged, and giflib failures there surface as exceptions.
 */
#include "gifwriter.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// giflib writes through this callback into the QByteArray it was opened with.
int append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

void check(int status, GifFileType* gif, const char* step) {
    if (status != GIF_OK)
        throw std::runtime_error(std::string(step) + ": " + GifErrorString(gif->Error));
}

}  // namespace

GifWriter::GifWriter(QSize size, QList<QRgb> palette) : size_(size), palette_(std::move(palette)) {
    // Widens the index until the palette fits: 3 colours stay at 2 bits (4 entries), 5 need 3 bits
    // (8 entries).
    codeSize_ = 2;
    while ((1 << codeSize_) < palette_.size())
        ++codeSize_;
}

// Stores the frame only once every pixel has matched, so a rejected frame leaves the list
// unchanged.
std::optional<QRgb> GifWriter::addFrame(const QImage& frame, int delayCentiseconds) {
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    Frame indexed{QByteArray(qsizetype(size_.width()) * size_.height(), '\0'), delayCentiseconds};
    for (int y = 0; y < size_.height(); ++y) {
        for (int x = 0; x < size_.width(); ++x) {
            // The lookup compares whole QRgb values, alpha included, so palette entries must be
            // opaque to match.
            const QRgb colour = image.pixel(x, y) | 0xff000000u;
            const qsizetype index = palette_.indexOf(colour);
            if (index < 0)
                return colour;
            indexed.indices[qsizetype(y) * size_.width() + x] = char(index);
        }
    }
    frames_.push_back(std::move(indexed));
    return std::nullopt;
}

QByteArray GifWriter::finish() const {
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append, &error);
    if (!gif)
        throw std::runtime_error(std::string("EGifOpen: ") + GifErrorString(error));
    EGifSetGifVersion(gif, true);  // GIF89a, for the delays and the loop

    // giflib makes a colour map only in power-of-two sizes; entries past the palette are filled
    // with black.
    const int entries = 1 << codeSize_;
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(entries, nullptr), GifFreeMapObject);
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < palette_.size() ? palette_.at(i) : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    check(EGifPutScreenDesc(gif, size_.width(), size_.height(), codeSize_, 0, map.get()), gif,
          "screen");
    // Loop forever.
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "loop");
    check(EGifPutExtensionBlock(gif, 3, "\x01\x00\x00"), gif, "loop");
    check(EGifPutExtensionTrailer(gif), gif, "loop");
    // The delay is stored low byte first: 300 is 0x012C, giving 0x2C, then 0x01.
    for (const Frame& frame : frames_) {
        // Graphic control: keep the frame in place (disposal 1), no transparency.
        const GifByteType control[] = {0x04, GifByteType(frame.delayCentiseconds & 0xff),
                                       GifByteType(frame.delayCentiseconds >> 8), 0};
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), gif, "frame delay");
        // The whole screen, no local palette, not interlaced.
        check(EGifPutImageDesc(gif, 0, 0, size_.width(), size_.height(), false, nullptr), gif,
              "frame");
        // giflib wants a writable pixel buffer, so it gets a copy rather than the stored frame.
        QByteArray pixels = frame.indices;
        check(EGifPutLine(gif, reinterpret_cast<GifPixelType*>(pixels.data()), int(pixels.size())),
              gif, "frame pixels");
    }
    // Closing writes the trailer and frees gif, so the reason comes back through error; check()
    // would read freed memory.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw std::runtime_error(std::string("EGifCloseFile: ") + GifErrorString(error));
    return out;
}
