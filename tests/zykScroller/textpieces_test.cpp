// A long text laid out piece by piece draws the very pixels the box's
// document draws for the same text, and lays out no more of it than the
// drawn part needs.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "textpieces.h"

namespace {

// One picture to compare: text is laid out at width and area is cut out of the result. The image
// has area's size, so its pixel (0, 0) is area's top left corner in the box.
struct Case {
    const char* what;
    QString text;
    Qt::Alignment alignment;
    int width;
    QRect area;  // the part drawn, in box pixels
};

// Puts the index in place of %1 in each copy: "%1 a\n" twice gives "0 a\n1 a\n". The numbers make
// copies differ, so a line drawn in another's place changes the pixels.
QString repeated(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece.arg(i);
    return out;
}

QFont font() {
    return QFont(QStringLiteral("DejaVu Sans"), 12);
}

QTextOption option(Qt::Alignment alignment) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment);
    return option;
}

// Filled at once because a new QImage's pixels are uninitialised. The opaque white is also what
// anyInk() takes for blank.
QImage canvas(const QRect& area) {
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The text as a multi-line box's document draws it: no margin, wrapped at
// width, its CR LF pairs given as the box gives them, as line feeds.
QImage byDocument(const Case& c) {
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    document.setDefaultTextOption(option(c.alignment));
    document.setPlainText(QString(c.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    document.setTextWidth(c.width);
    QImage image = canvas(c.area);
    QPainter painter(&image);
    painter.translate(-c.area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // The clip is in document coordinates, since the painter is already moved: for an area
    // starting at row 3001, document row 3001 lands on image row 0.
    context.clip = c.area;
    document.documentLayout()->draw(&painter, context);
    return image;
}

// Shares font, option, width, colour and translation with byDocument(), so only the layout can
// differ. The text goes in with its CR LF pairs intact, which makes the pieces break lines at them
// by themselves.
QImage byPieces(const Case& c) {
    zyk::TextPieces pieces(c.text, font(), option(c.alignment), c.width);
    QImage image = canvas(c.area);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.translate(-c.area.topLeft());
    pieces.draw(painter, c.area);
    return image;
}

bool anyInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

class SameAsDocument : public testing::TestWithParam<Case> {};

TEST_P(SameAsDocument, DrawsTheDocumentsPixels) {
    const Case& c = GetParam();
    const QImage expected = byDocument(c);
    // Two blank images are equal, so an area that misses the text would pass without testing
    // anything. The assertion ends the case there.
    ASSERT_TRUE(anyInk(expected)) << c.what << ": nothing drawn there";
    EXPECT_EQ(byPieces(c), expected) << c.what;
}

const QString kLines =
    repeated(QStringLiteral("%1 The quick brown fox jumps over the lazy dog\n"), 300);
// Paragraphs longer than a window of text, wrapping, with empty ones between.
const QString kLongParagraphs = repeated(
    QStringLiteral("%1 ") + QString(QStringLiteral("lorem ipsum dolor sit amet ")).repeated(200) +
        QStringLiteral("\n\n"),
    4);
// 8000 characters (400 times 20) without a line break.
const QString kOneLine = QString(QStringLiteral("The quick brown fox ")).repeated(400);

// The unwrapped cases use a width of 1 << 18, or 262144 pixels: over 32 for each of the 8000
// characters, so the line stays whole. Both cases at row 3001 differ only in their line ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, SameAsDocument,
    testing::Values(
        Case{"lines, first", kLines, Qt::AlignLeft, 300, QRect(0, 0, 300, 200)},
        Case{"lines ending in CR LF, far in", QString(kLines).replace(u'\n', QLatin1String("\r\n")),
             Qt::AlignLeft, 300, QRect(0, 3001, 300, 200)},
        Case{"lines, far in", kLines, Qt::AlignLeft, 300, QRect(0, 3001, 300, 200)},
        Case{"lines, right", kLines, Qt::AlignRight, 300, QRect(0, 1000, 300, 200)},
        Case{"lines, centred and wrapped", kLines, Qt::AlignHCenter, 120, QRect(0, 2000, 120, 300)},
        Case{"long paragraphs, far in", kLongParagraphs, Qt::AlignLeft, 250,
             QRect(0, 2500, 250, 400)},
        Case{"long paragraphs, centred", kLongParagraphs, Qt::AlignHCenter, 250,
             QRect(0, 900, 250, 400)},
        Case{"one wrapped line", kOneLine, Qt::AlignLeft, 310, QRect(0, 500, 310, 300)},
        Case{"one unwrapped line, far in", kOneLine, Qt::AlignLeft, 1 << 18,
             QRect(20000, 0, 400, 30)},
        Case{"one unwrapped line, a stretch later", kOneLine, Qt::AlignLeft, 1 << 18,
             QRect(45003, 0, 400, 30)}));

struct Reach {
    const char* what;
    QString text;
    int width;
    QRect area;  // within the box: no lower than its one row, for one line
};

class LaysOutOnlyWhatIsDrawn : public testing::TestWithParam<Reach> {};

// The bound is a hundredth of the text: 5,000,000 characters allow fewer than 50,000 to be laid
// out.
TEST_P(LaysOutOnlyWhatIsDrawn, OfAFiveMegabyteText) {
    const Reach& c = GetParam();
    zyk::TextPieces pieces(c.text, font(), option(Qt::AlignLeft), c.width);
    QImage image = canvas(c.area);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.translate(-c.area.topLeft());
    pieces.draw(painter, c.area);
    // A paint device takes one active painter at a time, so this one must end before the second
    // begins on the same image.
    painter.end();
    EXPECT_TRUE(anyInk(image)) << c.what;
    // A count stuck at zero would meet the upper bound below.
    EXPECT_GT(pieces.laidOut(), 0) << c.what;
    EXPECT_LT(pieces.laidOut(), c.text.size() / 100) << c.what;
    // Drawn again, nothing more is laid out.
    const qsizetype first = pieces.laidOut();
    QPainter again(&image);
    again.translate(-c.area.topLeft());
    pieces.draw(again, c.area);
    EXPECT_EQ(pieces.laidOut(), first) << c.what;
}

// Counts UTF-16 units and rounds down to whole copies: the 44 unit line fits 113636 times, giving
// 4,999,984. The piece must not be empty, as its size is the divisor.
QString fiveMegabytes(const QString& piece) {
    return piece.repeated(static_cast<int>(5'000'000 / piece.size()));
}

// At a width of 1 << 30 each of the 5,000,000 characters has over 200 pixels, so that line never
// wraps.
INSTANTIATE_TEST_SUITE_P(
    Texts, LaysOutOnlyWhatIsDrawn,
    testing::Values(
        Reach{"lines",
              fiveMegabytes(QStringLiteral("The quick brown fox jumps over the lazy dog\n")), 300,
              QRect(0, 2000, 300, 200)},
        Reach{"one wrapped line", fiveMegabytes(QStringLiteral("The quick brown fox ")), 300,
              QRect(0, 2000, 300, 200)},
        Reach{"one unwrapped line", fiveMegabytes(QStringLiteral("The quick brown fox ")), 1 << 30,
              QRect(30000, 0, 600, 10)}));

}  // namespace
