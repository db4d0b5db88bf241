// The animation drawn at build time: a looping GIF of the size the player
// shows, in the icon's three colours, that moves.
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>

namespace {

QString builtImage() {
    return QDir(qEnvironmentVariable("TAMBREL_BIN_DIR")).filePath("ondulet.gif");
}

// Reads on from where the reader stands and uses it up, so each test makes its own reader and asks
// for format, loop count and size before calling this. A null image ends the loop.
std::vector<QImage> readFrames(QImageReader& reader) {
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

TEST(OnduletImage, IsALoopingAnimationOfTheShownSize) {
    QImageReader reader(builtImage());
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.format(), "gif");
    EXPECT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.loopCount(), -1);  // for ever
    // The same 65 x 81 as PageHost::kShown, so one frame can fill the shown part exactly.
    EXPECT_EQ(reader.size(), QSize(65, 81));
    const auto frames = readFrames(reader);
    // A single frame would pass the comparison below without any movement.
    ASSERT_GE(frames.size(), 2u);
    for (const QImage& frame : frames)
        EXPECT_EQ(frame.size(), QSize(65, 81));
    // Starts at 1 so that each frame has one before it. The last frame is not compared with the
    // first.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i << " repeats the one before";
}

TEST(OnduletImage, DrawsBlackBarsOnYellowInAGreenFrame) {
    QImageReader reader(builtImage());
    const auto frames = readFrames(reader);
    // Without this, an unreadable image would skip the loop and pass.
    ASSERT_FALSE(frames.empty());
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 128, 0), yellow = qRgb(255, 255, 0);
    for (const QImage& frame : frames) {
        QSet<QRgb> colours;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                colours.insert(frame.pixel(x, y));
        // Set equality works both ways: no fourth colour may appear, and none of the three may be
        // missing from a frame.
        EXPECT_EQ(colours, (QSet<QRgb>{black, green, yellow}));
        // The frame, and the centre lines crossing the field.
        for (int x = 0; x < frame.width(); ++x) {
            EXPECT_EQ(frame.pixel(x, 0), green);
            EXPECT_EQ(frame.pixel(x, frame.height() - 1), green);
            // In a height of 81 this is row 40, with 40 rows on either side.
            EXPECT_EQ(frame.pixel(x, frame.height() / 2), green);
        }
        for (int y = 0; y < frame.height(); ++y) {
            EXPECT_EQ(frame.pixel(0, y), green);
            EXPECT_EQ(frame.pixel(frame.width() - 1, y), green);
            // In a width of 65 this is column 32, with 32 columns on either side.
            EXPECT_EQ(frame.pixel(frame.width() / 2, y), green);
        }
    }
}

}  // namespace
