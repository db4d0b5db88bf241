#include <formsrt/forms/textbox.h>

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include "longline.h"

namespace formsrt {

namespace {
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

// Mouse pointer values 0 to 15 and the shapes they show (99, a custom
// pointer, shows the arrow).
constexpr Qt::CursorShape kPointers[] = {
    Qt::IBeamCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
    Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
    Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
    Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
};

QString toDisplay(const QString& text) {
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
}  // namespace

struct TextBox::Private {
    bool multiLine = false;
    QString text;
    int borderStyle = 1;
    int alignment = LeftJustify;
    int mousePointer = Default;
    bool syncing = false;
    bool drawnByHolder = false;
    QLineEdit* line = nullptr;
    QTextEdit* edit = nullptr;

    // A box that can be typed into holds its text whole, or typing would
    // replace the text with what the widget holds.
    bool widgetHoldsText() const {
        return !drawnByHolder || !edit->isReadOnly() || text.size() <= kLongText;
    }
    // The text into the multi-line widget, or nothing if it is not to hold it.
    void fillEdit() {
        if (widgetHoldsText())
            edit->setPlainText(toDisplay(text));
        else
            edit->clear();
        applyAlignment();
    }
    QWidget* pointerWidget() const { return edit ? static_cast<QWidget*>(edit->viewport()) : line; }
    void applyAlignment() {
        const Qt::Alignment a = kAlignments[alignment];
        if (line) {
            line->setAlignment(a | Qt::AlignVCenter);
            return;
        }
        // The document's own option aligns every paragraph that sets no
        // alignment of its own, which plain text never does: one change,
        // where a format merged into each paragraph laid the whole text out
        // again paragraph by paragraph (a minute for 5 MB of lines).
        QTextDocument* document = edit->document();
        QTextOption option = document->defaultTextOption();
        if (option.alignment() == a)
            return;
        option.setAlignment(a);
        document->setDefaultTextOption(option);
        // The document tells whoever draws it of changes to its text only.
        emit document->contentsChanged();
    }
};

namespace {
QWidget* makeWidget(bool multiLine) {
    if (!multiLine)
        return new QLineEdit;
    auto* edit = new QTextEdit;
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(0);
    return edit;
}
}  // namespace

TextBox::TextBox(Container* container, const QString& name, bool multiLine)
    : Control(container, name, makeWidget(multiLine)), d(std::make_unique<Private>()) {
    d->multiLine = multiLine;
    d->line = qobject_cast<QLineEdit*>(widget());
    d->edit = qobject_cast<QTextEdit*>(widget());
    if (d->edit)
        d->edit->setLineWrapColumnOrWidth(wrapWidth());
    if (d->line) {
        connect(d->line, &QLineEdit::textEdited, this, [this](const QString& text) {
            d->text = text;
            emit changed();
        });
    } else {
        connect(d->edit, &QTextEdit::textChanged, this, [this] {
            if (d->syncing)
                return;
            d->text = d->edit->toPlainText().replace(u'\n', QLatin1String("\r\n"));
            emit changed();
        });
    }
    setBackColor(color::kWindowBackground);
    setForeColor(color::kWindowText);
    setBorderStyle(1);
    d->applyAlignment();
}

TextBox::~TextBox() = default;

bool TextBox::multiLine() const {
    return d->multiLine;
}

QString TextBox::text() const {
    return d->text;
}

void TextBox::setText(const QString& text) {
    if (text == d->text)
        return;
    d->text = text;
    d->syncing = true;
    if (d->line) {
        d->line->setText(QString(text).remove(u'\r').remove(u'\n'));
    } else {
        d->fillEdit();
    }
    d->syncing = false;
    emit changed();
}

bool TextBox::locked() const {
    return d->line ? d->line->isReadOnly() : d->edit->isReadOnly();
}

void TextBox::setLocked(bool locked) {
    if (d->line) {
        d->line->setReadOnly(locked);
    } else if (d->edit->isReadOnly() != locked) {
        d->edit->setReadOnly(locked);
        if (d->drawnByHolder) {
            d->syncing = true;
            d->fillEdit();
            d->syncing = false;
        }
    }
    // A locked box still takes the focus, as an unlocked one does.
    widget()->setFocusPolicy(Qt::StrongFocus);
}

int TextBox::borderStyle() const {
    return d->borderStyle;
}

void TextBox::setBorderStyle(int style) {
    if (style != 0 && style != 1)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->borderStyle = style;
    if (d->line) {
        d->line->setFrame(style == 1);
    } else {
        d->edit->setFrameStyle(style ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        d->edit->setLineWidth(1);
    }
}

int TextBox::alignment() const {
    return d->alignment;
}

void TextBox::setAlignment(int alignment) {
    if (alignment < LeftJustify || alignment > Center)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->alignment = alignment;
    d->applyAlignment();
}

int TextBox::mousePointer() const {
    return d->mousePointer;
}

void TextBox::setMousePointer(int pointer) {
    const bool known =
        (pointer >= 0 && pointer < static_cast<int>(std::size(kPointers))) || pointer == 99;
    if (!known)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->mousePointer = pointer;
    QWidget* w = d->pointerWidget();
    if (pointer == Default)
        w->unsetCursor();
    else
        w->setCursor(pointer == 99 ? Qt::ArrowCursor : kPointers[pointer]);
}

// Lines wrap at the box's exact width in twips, not at its widget's rounded
// pixels: a box sized to the measured width of its text (a measurement rounded
// to whole twips) must not wrap that text's last word. Qt's line layout needs
// one pixel more than the text's advance, and the rounding may take a
// fraction of a pixel, so both are allowed for.
int TextBox::wrapWidth() const {
    const int frame = d->borderStyle ? d->edit->lineWidth() : 0;
    const qreal margin = d->edit->document()->documentMargin();
    const double exact = Control::width() / units::twipsPerPixelX() - 2 * frame - 2 * margin;
    return std::max(1, static_cast<int>(std::ceil(exact + 0.1)) + 1);
}

QRect TextBox::placement(const QRect& rounded) const {
    // Any new wrap width, even an equal one, lays the whole text out again;
    // a box that only moves keeps its layout.
    if (d->edit && wrapWidth() != d->edit->lineWrapColumnOrWidth())
        d->edit->setLineWrapColumnOrWidth(wrapWidth());
    if (!d->drawnByHolder)
        return rounded;
    emit placed(rounded);
    // One fixed empty rectangle: Qt then has nothing to move or expose.
    return {};
}

bool TextBox::widgetHoldsText() const {
    return !d->edit || d->widgetHoldsText();
}

void TextBox::setDrawnByHolder() {
    d->drawnByHolder = true;
    if (d->edit && !d->widgetHoldsText()) {
        d->syncing = true;
        d->fillEdit();
        d->syncing = false;
    }
    setGeometryTwips(left(), top(), width(), height());
}

int TextBox::lineCount() const {
    if (d->line)
        return 1;
    const QString shown = toDisplay(d->text);
    // A box given no width yet has nothing to wrap at: only its hard line
    // breaks count, not a line per letter.
    if (Control::width() <= 0)
        return static_cast<int>(shown.count(u'\n')) + 1;
    // The view lays its document out at the same width: its lines are
    // counted, the text is not laid out a second time.
    if (d->widgetHoldsText() && d->edit->lineWrapColumnOrWidth() == wrapWidth()) {
        QTextDocument* document = d->edit->document();
        document->documentLayout()->documentSize();  // lays out what is not yet
        int lines = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines += std::max(block.layout()->lineCount(), 1);
        return std::max(lines, 1);
    }
    // Laid out here from the box's own width, as the view lays it out, so
    // the answer holds for a box that has not been shown yet.
    const qreal width = wrapWidth();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    const QFontMetricsF metrics(widget()->font());
    for (const QString& paragraph : shown.split(u'\n')) {
        // One too long for Qt to lay out whole is one line where it fits.
        if (longline::pastMeasure(metrics, paragraph) &&
            longline::advance(metrics, paragraph) < width) {
            ++lines;
            continue;
        }
        QTextLayout layout(paragraph, widget()->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        lines += std::max(count, 1);
    }
    return std::max(lines, 1);
}

}  // namespace formsrt
