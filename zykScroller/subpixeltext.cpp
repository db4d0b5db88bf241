#include "subpixeltext.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <deque>

#include <formsrt/core/units.h>
#include <formsrt/forms/textbox.h>

namespace zyk {

namespace {

// How far the exact pixel position lies from the rounded one the widget
// stands at, in pixels (between -0.5 and 0.5).
QPointF fraction(const formsrt::TextBox& box) {
    using namespace formsrt::units;
    const double x = box.left() / twipsPerPixelX();
    const double y = box.top() / twipsPerPixelY();
    return {x - twipsToPixelsX(box.left()), y - twipsToPixelsY(box.top())};
}

}  // namespace

struct SubpixelText::Private {
    formsrt::TextBox* box = nullptr;
    QTextEdit* edit = nullptr;
    // The text as the box would draw it, rendered once per change of text,
    // font, colour, alignment or size.
    QImage rendered;
    bool stale = true;

    // The rendered text shifted by a fraction of a pixel, from the left edge
    // of the part of the viewport that shows. A step of a fixed size comes
    // back to the same few fractions, so most paints only copy one of these.
    struct Placed {
        QPointF shift;
        int shownFrom;
        QImage image;
    };
    static constexpr std::size_t kPlacedKept = 4;
    std::deque<Placed> placed;

    void render(const QWidget& viewport) {
        const qreal ratio = viewport.devicePixelRatioF();
        rendered = QImage(viewport.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        rendered.setDevicePixelRatio(ratio);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = edit->palette();
        edit->document()->documentLayout()->draw(&painter, context);
        placed.clear();
        stale = false;
    }

    const QImage& place(const QPointF& shift, int shownFrom) {
        for (const Placed& p : placed) {
            if (p.shift == shift && p.shownFrom == shownFrom)
                return p.image;
        }
        QImage image(rendered.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(rendered.devicePixelRatio());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The filter steps across each row from the clip's left edge, so the
        // clip always starts where the part that shows does: the pixels then
        // never depend on which part of the viewport a paint asked for.
        painter.setClipRect(QRect(shownFrom, 0, image.width(), image.height()));
        // The raster engine rounds a pure translation to whole pixels; a
        // scale a hair off 1 (3e-5 px over 300 px) takes it to the bilinear
        // path, which is what places the text between pixels.
        constexpr qreal kNotQuiteOne = 1.0000001;
        painter.setTransform(QTransform(kNotQuiteOne, 0, 0, kNotQuiteOne, shift.x(), shift.y()));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), rendered);
        painter.end();
        if (placed.size() == kPlacedKept)
            placed.pop_back();
        placed.push_front({shift, shownFrom, std::move(image)});
        return placed.front().image;
    }
};

SubpixelText::SubpixelText(formsrt::TextBox* box) : QObject(box), d(std::make_unique<Private>()) {
    d->box = box;
    // A multi-line box is a text edit; any other widget keeps its own painting.
    d->edit = qobject_cast<QTextEdit*>(box->widget());
    if (!d->edit)
        return;
    d->edit->installEventFilter(this);
    d->edit->viewport()->installEventFilter(this);
    connect(d->edit->document(), &QTextDocument::contentsChanged, this,
            [this] { d->stale = true; });
}

SubpixelText::~SubpixelText() = default;

void SubpixelText::update() {
    if (d->edit)
        d->edit->viewport()->update();
}

bool SubpixelText::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::Resize:
            d->stale = true;
            break;
        case QEvent::Paint:
            if (watched == d->edit->viewport()) {
                QWidget* viewport = d->edit->viewport();
                if (d->stale ||
                    d->rendered.size() != viewport->size() * viewport->devicePixelRatioF())
                    d->render(*viewport);
                const QImage& image =
                    d->place(fraction(*d->box), viewport->visibleRegion().boundingRect().left());
                QPainter(viewport).drawImage(QPointF(0, 0), image);
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zyk
