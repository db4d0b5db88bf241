// Drawing calls on an image surface.

#include <formsrt/gdi/gdi.h>

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <formsrt/core/color.h>

namespace gdi = formsrt::gdi;

namespace {

// Runs the drawing calls against a small white image and reads the pixels back. The fixture's
// device context gets its surface and font from two callables, so what a test draws lands in
// image, and inkColumns tells how much of an area is no longer white. The tests cover measuring,
// clipping, the life of brushes, colour translation and calls that have nothing to draw on.
class GdiTest : public ::testing::Test {
protected:
    GdiTest() : image(200, 60, QImage::Format_RGB32) { image.fill(Qt::white); }
    // Counts the columns holding at least one pixel that is not white. Right and bottom are
    // exclusive, so {10, 5, 30, 40} can give 20 at most.
    int inkColumns(const gdi::RECT& within) const {
        int columns = 0;
        for (int x = within.left; x < within.right; ++x) {
            for (int y = within.top; y < within.bottom; ++y) {
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }
    QImage image;
    // The first callable returns the address of image on request, so image must live as long as dc
    // is used; declared after it, dc is destroyed first.
    gdi::DeviceContext dc{[this] { return &image; }, [] { return QFont("DejaVu Sans", 10); }};
};

TEST_F(GdiTest, MeasureAddsTheExtraAfterEveryCharacter) {
    gdi::RECT plain{10, 5, 10, 5};
    gdi::DrawTextA(&dc, "Tambrel", 7, plain, gdi::DT_CALCRECT);
    EXPECT_GT(plain.right, plain.left);
    EXPECT_GT(plain.bottom, plain.top);
    for (int extra : {5, -2}) {
        gdi::SetTextCharacterExtra(&dc, extra);
        gdi::RECT r{10, 5, 10, 5};
        gdi::DrawTextA(&dc, "Tambrel", 7, r, gdi::DT_CALCRECT);
        // Seven characters give seven extras, the last one included: 5 widens the text by 35 and
        // -2 narrows it by 14. Spacing only between characters would give 30.
        EXPECT_EQ(r.right - plain.right, 7 * extra) << extra;
        EXPECT_EQ(r.bottom, plain.bottom);
    }
    EXPECT_EQ(inkColumns({0, 0, 200, 60}), 0);  // measuring draws nothing
}

TEST_F(GdiTest, DrawIsClippedToTheRectangle) {
    gdi::SetTextColor(&dc, 0x00000080);
    gdi::RECT r{10, 5, 30, 40};
    // A length of -1 means the string runs to its terminating null. Eight capitals at this size
    // need far more than the 20 pixels there are.
    gdi::DrawTextA(&dc, "WWWWWWWW", -1, r, 0);
    EXPECT_GT(inkColumns(r), 0);
    EXPECT_EQ(inkColumns({30, 0, 200, 60}), 0);
    // The ink is the text colour, dark red, blended with white at its edges.
    int darkest = 255;
    for (int x = r.left; x < r.right; ++x) {
        for (int y = r.top; y < r.bottom; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() < darkest) {
                darkest = c.green();
                // Blending (128, 0, 0) with white keeps green and blue equal and red above them:
                // half coverage gives about (192, 128, 128).
                EXPECT_EQ(c.green(), c.blue());
                EXPECT_GT(c.red(), c.green());
            }
        }
    }
    EXPECT_LT(darkest, 64);
}

TEST_F(GdiTest, BrushesFillAndAreCounted) {
    // Compared with a starting count, as other brushes in the process may be alive.
    const int before = gdi::liveBrushCount();
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(0x0000FF00);
    EXPECT_EQ(gdi::liveBrushCount(), before + 1);
    EXPECT_TRUE(gdi::FillRect(&dc, {0, 0, 4, 4}, brush));
    // Right and bottom are not filled: {0, 0, 4, 4} reaches (3, 3) but not (4, 4).
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_TRUE(gdi::DeleteObject(brush));
    EXPECT_FALSE(gdi::DeleteObject(brush));
    EXPECT_FALSE(gdi::FillRect(&dc, {0, 0, 4, 4}, brush));
    EXPECT_EQ(gdi::liveBrushCount(), before);
}

TEST_F(GdiTest, ColoursTranslateThroughTheSystemTable) {
    const QColor face = formsrt::color::systemColor(15);
    // Shifts bind tighter than |, so this packs red into the low byte, then green, then blue.
    const gdi::COLORREF faceRef = face.red() | face.green() << 8 | face.blue() << 16;
    EXPECT_EQ(gdi::GetSysColor(gdi::COLOR_BTNFACE), faceRef);
    gdi::COLORREF out = 1;
    // The high byte 0x80 marks a system colour and the low byte is its index, here 15, the same
    // entry as face.
    EXPECT_EQ(gdi::OleTranslateColor(0x8000000F, nullptr, &out), 0);
    EXPECT_EQ(out, faceRef);
    EXPECT_EQ(gdi::OleTranslateColor(0x00000080, nullptr, &out), 0);
    EXPECT_EQ(out, 0x00000080u);
    out = 7;
    EXPECT_NE(gdi::OleTranslateColor(0x800000FF, nullptr, &out), 0);
    // A failed translation leaves the output alone, so the 7 put there beforehand survives.
    EXPECT_EQ(out, 7u);
}

TEST_F(GdiTest, CallsOnNoSurfaceDoNothing) {
    gdi::DeviceContext none{[] { return nullptr; }, [] { return QFont(); }};
    // The brush is a live one, so the refusals below come from the missing surface or context.
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(0);
    EXPECT_FALSE(gdi::FillRect(&none, {0, 0, 4, 4}, brush));
    gdi::RECT r{1, 1, 1, 1};
    EXPECT_EQ(gdi::DrawTextA(&none, "x", 1, r, gdi::DT_CALCRECT), 0);
    EXPECT_FALSE(gdi::FillRect(nullptr, {0, 0, 4, 4}, brush));
    gdi::DeleteObject(brush);
}

}  // namespace
