#pragma once
// A long plain text laid out as a multi-line text box's document lays it
// out, only as far as a drawing needs and a window of text at a time: a
// text of megabytes costs what the part that shows costs. Each piece is a
// few lines (or a stretch of one line too wide for a window) whose place is
// final once computed, and is laid out again, alone, when it is drawn.

#include <QFont>
#include <QString>
#include <QTextOption>
#include <vector>

class QPainter;
class QRect;
class QTextLayout;

namespace zyk {

class TextPieces {
public:
    // text in paragraphs split at line breaks (CR LF, CR or LF), as the box
    // keeps it; lines wrap at wrapAt pixels with options' wrap mode and
    // alignment.
    TextPieces(QString shown, QFont shownIn, QTextOption options, int wrapAt);

    // Draws the text's pixels within area (box pixels) with the painter's
    // pen, laying out first whatever of the text reaches into area.
    void draw(QPainter& painter, const QRect& area);

    // How many characters of the text are laid out so far.
    qsizetype laidOut() const { return next.start; }

private:
    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
        double x = 0;  // of its first line; later lines start at 0
        int y = 0;
        int height = 0;
        // A stretch of a line that goes on in the next piece is not aligned.
        bool aligned = true;
    };
    // Lays out piece's text alone, its lines placed as the document places
    // them from the piece's top; returns the height its lines take.
    int layOut(QTextLayout& layout, const Piece& piece) const;
    // Lays out the next window of text into a new piece.
    void extend();
    bool done() const { return next.start >= text.size(); }
    qsizetype paragraphEnd(qsizetype from);

    QString text;
    QFont font;
    QTextOption option;
    int width;
    std::vector<Piece> pieces;
    // Where the next piece starts (start, x, y; length unused).
    Piece next;
    // The end of the paragraph the next piece is in, once found.
    qsizetype foundEnd = -1;
};

}  // namespace zyk
