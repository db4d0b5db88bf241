// A text shifted by a fraction of a pixel is the same, in every column that
// shows, whether a kept image is used again or it is drawn afresh from the
// column the part that shows starts at, as the text leaves on the left in
// steps of every size.
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>
#include <cstring>

#include "shiftedimages.h"

namespace zyk {
namespace {

QImage renderedText(const QString& text) {
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 2;
    QImage image(width, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0xff, 0xff, 0x00));
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// Pixels that differ from their neighbours everywhere, so a sample taken at
// another place or with another weight shows in the result.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = state | 0xff000000u;
        }
    }
    return image;
}

// The first column from "from" up to "to" where a and b differ, or -1.
int firstDifference(const QImage& a, const QImage& b, int from, int to) {
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = from; x < to; ++x) {
            if (rowA[x] != rowB[x])
                return x;
        }
    }
    return -1;
}

struct Leaving {
    const char* name;
    QPointF shift;
    // Columns the part that shows loses per move, in turn.
    std::vector<int> steps;
    // How many columns show at most (the surface's width).
    int shows;
};

class ShiftedImagesTest : public testing::TestWithParam<Leaving> {};

TEST_P(ShiftedImagesTest, KeptImagesShowWhatAFreshDrawShows) {
    const Leaving& c = GetParam();
    const QColor background(0x20, 0x30, 0x40);
    for (const QString& text :
         {QStringLiteral("Ondulet - The Long Way Round"),
          QStringLiteral("Ondulet - The Long Way Round, a title of more "
                         "words than a window of the player shows at once")}) {
        const QImage rendered = renderedText(text);
        ShiftedImages kept;
        int asked = 0;
        std::size_t next = 0;
        for (int from = 1; from < rendered.width(); from += c.steps[next++ % c.steps.size()]) {
            const int to = std::min(rendered.width(), from + c.shows);
            const QImage& reused = kept.get(rendered, c.shift, from, to, background);
            ShiftedImages fresh;
            const QImage& drawn = fresh.get(rendered, c.shift, from, to, background);
            ASSERT_EQ(firstDifference(reused, drawn, from, to), -1)
                << qPrintable(text) << " from column " << from << " to " << to;
            ++asked;
        }
        // Some moves found an image to use again.
        if (rendered.width() <= c.shows) {
            EXPECT_LT(kept.drawn(), asked) << qPrintable(text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ShiftedImagesTest,
                         testing::Values(Leaving{"OneAndAHalf", {0.25, 0.0}, {2, 1}, 2000},
                                         Leaving{"TwoThirdsLeft", {-1.0 / 3, 0.0}, {2, 2, 1}, 2000},
                                         Leaving{"OneThirdRight", {1.0 / 3, 0.0}, {1, 2, 2}, 2000},
                                         Leaving{"Pixel", {0.0, 0.0}, {1}, 2000},
                                         Leaving{"HalfDown", {-0.5, 0.5}, {1}, 2000},
                                         Leaving{"Wide", {0.4, -0.2}, {3, 5}, 2000},
                                         Leaving{"NarrowSurface", {0.1, 0.3}, {1}, 180}),
                         [](const testing::TestParamInfo<Leaving>& param) {
                             return std::string(param.param.name);
                         });

// Fractions from both sides of a pixel, over pixels that all differ; the
// wide image is fetched by the engine in more than one piece per row.
TEST(ShiftedImagesSweep, EveryFractionLeavingByOneOrTwoColumns) {
    const QColor background(0x20, 0x30, 0x40);
    struct Sweep {
        QImage rendered;
        int fractions;
        // Whether most moves are to find an image to use again: not where
        // the part that shows is wider than a piece.
        bool reuses;
    };
    long asked = 0;
    long drawn = 0;
    for (const Sweep& sweep : {Sweep{noise(240, 16), 150, true}, Sweep{noise(1400, 3), 8, false}}) {
        const QImage& rendered = sweep.rendered;
        for (int k = 0; k <= sweep.fractions; ++k) {
            const QPointF shift(-0.5 + k / double(sweep.fractions), (k % 7) / 7.0 - 0.5);
            for (const int step : {1, 2}) {
                ShiftedImages kept;
                for (int from = 1; from < rendered.width(); from += step) {
                    const int to = rendered.width();
                    const QImage& reused = kept.get(rendered, shift, from, to, background);
                    ShiftedImages fresh;
                    const QImage& image = fresh.get(rendered, shift, from, to, background);
                    ASSERT_EQ(firstDifference(reused, image, from, to), -1)
                        << rendered.width() << " wide, shift " << shift.x() << "," << shift.y()
                        << " from column " << from;
                    asked += sweep.reuses;
                }
                drawn += sweep.reuses ? kept.drawn() : 0;
            }
        }
    }
    // Most moves use a kept image again.
    EXPECT_LT(drawn, asked / 2);
}

}  // namespace
}  // namespace zyk
