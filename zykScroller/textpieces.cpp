#include "textpieces.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace zyk {

namespace {

// The most text laid out at once: a few lines of a box, or a stretch of a
// line too wide for it; a paragraph up to this long is laid out whole, as
// the document lays it out.
constexpr qsizetype kWindow = 2048;
// Qt's line layout counts in 26.6 fixed point: a stretch of a very wide
// line is laid out within a width it cannot overflow (far wider than any
// window's text).
constexpr double kWidestLine = 1 << 20;

bool endsParagraph(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

}  // namespace

TextPieces::TextPieces(QString shown, QFont shownIn, QTextOption options, int wrapAt)
    : text(std::move(shown)), font(std::move(shownIn)), option(std::move(options)), width(wrapAt) {}

qsizetype TextPieces::paragraphEnd(qsizetype from) {
    // Found once per paragraph: a paragraph of megabytes has many pieces.
    if (from > foundEnd || foundEnd < 0) {
        foundEnd = from;
        while (foundEnd < text.size() && !endsParagraph(text[foundEnd]))
            ++foundEnd;
    }
    return foundEnd;
}

int TextPieces::layOut(QTextLayout& layout, const Piece& piece) const {
    layout.setText(text.mid(piece.start, piece.length));
    layout.setFont(font);
    QTextOption shown = option;
    if (!piece.aligned)
        shown.setAlignment(Qt::AlignLeft);
    layout.setTextOption(shown);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // As the document places each line: its rows are whole pixels tall
    // (ascent, descent and leading rounded up), the line drawn at the
    // bottom of its row.
    int y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        const double room = line.lineNumber() == 0 ? width - piece.x : width;
        line.setLineWidth(std::min(room, kWidestLine));
        const int row =
            static_cast<int>(std::ceil(line.ascent() + line.descent() + line.leading()));
        line.setPosition(QPointF(0, y + row - line.height()));
        y += row;
    }
    layout.endLayout();
    return y;
}

void TextPieces::extend() {
    Piece piece = next;
    const qsizetype end = paragraphEnd(piece.start);
    const qsizetype windowEnd = std::min(end, piece.start + kWindow);
    piece.length = windowEnd - piece.start;
    QTextLayout layout;
    int height = layOut(layout, piece);
    if (piece.x > 0 && layout.lineCount() >= 2) {
        // A stretch that goes on from an earlier piece ends with its own
        // line; the lines after it are aligned again.
        piece.length = layout.lineAt(1).textStart();
        height = layOut(layout, piece);
        next = {piece.start + piece.length, 0, 0, piece.y + height, 0, true};
    } else if (windowEnd == end) {
        // The rest of the paragraph: the next piece is the next paragraph's.
        const bool crLf = end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n';
        next = {end + (crLf ? 2 : 1), 0, 0, piece.y + height, 0, true};
    } else if (layout.lineCount() >= 2) {
        // Whole lines only: the last one may end only because the window does.
        piece.length = layout.lineAt(layout.lineCount() - 1).textStart();
        height = layOut(layout, piece);
        next = {piece.start + piece.length, 0, 0, piece.y + height, 0, true};
    } else {
        // One line wider than the window: cut after its last space (or at
        // the window's end) and go on from there on the same row.
        qsizetype cut = windowEnd;
        for (qsizetype i = windowEnd - 1; i > piece.start; --i) {
            if (text[i].isSpace()) {
                cut = i + 1;
                break;
            }
        }
        piece.length = cut - piece.start;
        piece.aligned = false;
        height = layOut(layout, piece);
        const QTextLine line = layout.lineAt(0);
        const double advance = line.cursorToX(static_cast<int>(piece.length)) - line.cursorToX(0);
        next = {cut, 0, piece.x + advance, piece.y, 0, false};
    }
    piece.height = height;
    pieces.push_back(piece);
}

void TextPieces::draw(QPainter& painter, const QRect& area) {
    // Pieces come in reading order, row after row: laid out until the next
    // one starts below the area, or past its right edge on the area's last
    // row.
    while (!done()) {
        const bool below = next.y > area.bottom();
        const bool pastRight = next.x > area.right() &&
                               (pieces.empty() || next.y + pieces.back().height > area.bottom());
        if (below || pastRight)
            break;
        extend();
    }
    const auto first = std::partition_point(pieces.begin(), pieces.end(), [&area](const Piece& p) {
        return p.y + p.height <= area.top();
    });
    QTextLayout layout;
    for (auto piece = first; piece != pieces.end() && piece->y <= area.bottom(); ++piece) {
        if (piece->x > area.right())
            continue;
        layOut(layout, *piece);
        const QRectF bounds = layout.boundingRect().translated(piece->x, piece->y);
        if (bounds.right() < area.left())
            continue;
        painter.save();
        painter.translate(piece->x, piece->y);
        layout.draw(&painter, QPointF(0, 0));
        painter.restore();
    }
}

}  // namespace zyk
