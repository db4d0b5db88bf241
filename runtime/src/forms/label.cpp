/*
 * Shows a plain-text caption in a QLabel subclass that turns a left-button release into the
 * owner's clicked signal. The QLabel itself holds the caption; the other properties are kept in
 * Private and passed on to it. With autoSize on, a change of caption, border or autoSize ends in
 * fitToCaption, which measures the text and resizes the control.
 */
#include <formsrt/forms/label.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>

namespace formsrt {

namespace {
// Indexed by the alignment property, 0 to 2; setAlignment checks the range before reading it.
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

class LabelWidget : public QLabel {
public:
    explicit LabelWidget(Label* owner) : owner_(owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that was pressed even when the pointer has left it;
        // such a release is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit owner_->clicked();
    }

private:
    Label* owner_;
};
}  // namespace

struct Label::Private {
    QLabel* label = nullptr;
    int alignment = 0;
    int borderStyle = 0;
    bool autoSize = false;
};

Label::Label(Container* container, const QString& name)
    : Control(container, name, new LabelWidget(this)), d(std::make_unique<Private>()) {
    d->label = static_cast<QLabel*>(widget());
    d->label->setTextFormat(Qt::PlainText);
    d->label->setWordWrap(true);
    d->label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->label->setFocusPolicy(Qt::NoFocus);
    setTabStop(false);
    setBackColor(color::kButtonFace);
    setForeColor(color::kButtonText);
}

Label::~Label() = default;

QString Label::caption() const {
    return d->label->text();
}

void Label::setCaption(const QString& caption) {
    d->label->setText(caption);
    fitToCaption();  // font and colours are as they were
}

int Label::alignment() const {
    return d->alignment;
}

void Label::setAlignment(int alignment) {
    if (alignment < 0 || alignment > 2)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->alignment = alignment;
    d->label->setAlignment(kAlignments[alignment] | Qt::AlignTop);
}

int Label::borderStyle() const {
    return d->borderStyle;
}

void Label::setBorderStyle(int style) {
    if (style != 0 && style != 1)
        raise(ErrorNumber::InvalidPropertyValue, name());
    d->borderStyle = style;
    d->label->setFrameStyle(style ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    d->label->setLineWidth(1);
    // The frame counts towards the fitted size, so an auto-sized label must be measured again.
    render();
}

bool Label::autoSize() const {
    return d->autoSize;
}

void Label::setAutoSize(bool on) {
    d->autoSize = on;
    // An auto-sized label must break only at newlines, since fitToCaption counts just those as
    // lines.
    d->label->setWordWrap(!on);
    render();
}

void Label::render() {
    Control::render();
    fitToCaption();
}

void Label::fitToCaption() {
    if (!d->autoSize)
        return;
    // The size the caption needs in the label's font, its border included;
    // the place stays.
    const QFontMetricsF metrics(d->label->font());
    qreal widest = 0;
    // An empty caption splits into one empty line, so the label keeps the height of one line.
    const QStringList lines = d->label->text().split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int frame = 2 * d->label->frameWidth();
    // Rounded up so that no fraction of a pixel is lost: a widest line of 50.3 with a 1 pixel
    // border gives 51 + 2 = 53.
    const double w = std::ceil(widest) + frame;
    const double h = std::ceil(metrics.height() * static_cast<qreal>(lines.size())) + frame;
    setGeometryTwips(left(), top(), units::pixelsToTwipsX(w), units::pixelsToTwipsY(h));
}

}  // namespace formsrt
