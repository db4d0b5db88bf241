#include "subpixeltext.h"
#include "shiftedimages.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <formsrt/core/units.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/textbox.h>
#include "textpieces.h"

namespace zyk {

namespace {

// How far the exact pixel position lies from the rounded one, in pixels
// (between -0.5 and 0.5).
QPointF fraction(const formsrt::TextBox& box) {
    using namespace formsrt::units;
    const double x = box.left() / twipsPerPixelX();
    const double y = box.top() / twipsPerPixelY();
    return {x - twipsToPixelsX(box.left()), y - twipsToPixelsY(box.top())};
}

// Where a text was and where it is now: a move along a row or a column by
// less than the text's size covers one rectangle, which needs no union.
QRegion between(const QRect& was, const QRect& now) {
    const bool inRow = was.top() == now.top() && was.height() == now.height() &&
                       was.left() <= now.right() + 1 && now.left() <= was.right() + 1;
    const bool inColumn = was.left() == now.left() && was.width() == now.width() &&
                          was.top() <= now.bottom() + 1 && now.top() <= was.bottom() + 1;
    if (inRow || inColumn)
        return was | now;
    return QRegion(was) + now;
}

}  // namespace

struct SubpixelText::Private {
    formsrt::TextBox* box = nullptr;
    QTextEdit* edit = nullptr;
    formsrt::Container* container = nullptr;
    QWidget* surface = nullptr;
    // Moves went unseen since the surface last painted: it is to paint whole.
    bool behind = false;
    // Where the box stands on the surface, at the rounded pixel.
    QRect shown;
    // The text as the box would draw it, rendered once per change of text,
    // font, colour, alignment, size or wrap width: the whole box, or for a
    // text the box's widget does not hold, the part that shows and a margin
    // around it, so a text of any length costs what the surface shows.
    QImage rendered;
    QRect renderedPart;
    QSize renderedBox;
    int renderedWrap = 0;
    bool stale = true;
    // Such a text, laid out as far as drawing it has needed.
    std::unique_ptr<TextPieces> pieces;

    // The rendered text shifted by a fraction of a pixel, from the left edge
    // of the part of the box that shows (counted from the rendered part's).
    // A step of a fixed size comes back to the same few fractions, so most
    // paints only copy one of these.
    ShiftedImages placed;

    void restyle() {
        stale = true;
        if (box->visible())
            surface->update(shown);
    }

    // Drawn and sent at once, straight into the window's backing store: no
    // paint event, no frame request, no second pass of the event loop. Where
    // the surface cannot draw so, a repaint does it (a repaint, unlike an
    // update, does not skip a region outside the surface); a window that is
    // not on the screen gets its surface repainted once it is again.
    void moveTo(const QRect& now) {
        const QRegion dirty = between(shown, now) & surface->rect();
        shown = now;
        if (!box->visible() || dirty.isEmpty())
            return;
        const auto over = [this, &dirty](QPainter& painter, const QRegion& drawn) {
            draw(painter, dirty, drawn);
        };
        if (container->drawNow(dirty, now, over))
            return;
        if (!onScreen())
            return markBehind();
        surface->repaint(dirty);
    }

    bool onScreen() const {
        const QWindow* handle = surface->window()->windowHandle();
        return handle && handle->isExposed();
    }
    // Once per stretch off the screen: the whole surface then paints as the
    // window shows again, from the text's place at that time.
    void markBehind() {
        if (behind)
            return;
        behind = true;
        surface->update();
    }

    // The colour the box's widget fills its background with.
    QColor background() const {
        const QWidget* viewport = edit->viewport();
        return viewport->palette().color(viewport->backgroundRole());
    }

    // The bilinear filter reads one pixel beyond the one it places, and the
    // fractional shift is at most half a pixel.
    static constexpr int kFilterReach = 2;

    // The part of the box to render for the part that shows: that part and
    // half the surface on every side, within the box, so the text moves on
    // for a while before it is rendered again.
    QRect partFor(const QRect& showing, const QRect& whole) const {
        const int aside = surface->width() / 2 + kFilterReach;
        const int above = surface->height() / 2 + kFilterReach;
        return showing.adjusted(-aside, -above, aside, above) & whole;
    }

    void render(const QRect& part, const QSize& whole, qreal ratio) {
        rendered = QImage(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        rendered.setDevicePixelRatio(ratio);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        if (box->widgetHoldsText()) {
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = edit->palette();
            edit->document()->documentLayout()->draw(&painter, context);
        } else {
            if (!pieces) {
                const QTextDocument* document = edit->document();
                pieces = std::make_unique<TextPieces>(box->text(), document->defaultFont(),
                                                      document->defaultTextOption(),
                                                      edit->lineWrapColumnOrWidth());
            }
            painter.setPen(edit->palette().color(QPalette::Text));
            painter.translate(-part.topLeft());
            pieces->draw(painter, part);
        }
        renderedPart = part;
        renderedBox = whole;
        renderedWrap = edit->lineWrapColumnOrWidth();
        placed.clear();
        stale = false;
    }

    // Over what the surface drew in asked, as a widget of the box's would:
    // the text on its background. visible is what shows of the surface, or
    // at least of the part of it where the box is.
    void draw(QPainter& painter, const QRegion& asked, const QRegion& visible) {
        if (!box->visible() || !asked.intersects(shown))
            return;
        const QRegion showing = visible & shown;
        if (showing.isEmpty())
            return;
        const qreal ratio = surface->devicePixelRatioF();
        if (stale || renderedWrap != edit->lineWrapColumnOrWidth())
            pieces.reset();
        const QRect whole(QPoint(0, 0), shown.size());
        const QRect part = showing.boundingRect().translated(-shown.topLeft());
        const QRect needed =
            part.adjusted(-kFilterReach, -kFilterReach, kFilterReach, kFilterReach) & whole;
        if (stale || renderedBox != shown.size() || rendered.devicePixelRatio() != ratio ||
            renderedWrap != edit->lineWrapColumnOrWidth() || !renderedPart.contains(needed))
            render(box->widgetHoldsText() ? whole : partFor(part, whole), shown.size(), ratio);
        const QPoint from = renderedPart.topLeft();
        painter.drawImage(shown.topLeft() + from,
                          placed.get(rendered, fraction(*box), part.left() - from.x(),
                                     part.right() + 1 - from.x(), background(), from));
    }

    // A click into the text gives the box the focus, as a click into its
    // widget did; the surface does not see it as a click of its own.
    bool click(const QMouseEvent& event) {
        if (!box->visible() || !shown.contains(event.position().toPoint()))
            return false;
        if (event.type() != QEvent::MouseButtonRelease && edit->isEnabled() &&
            (edit->focusPolicy() & Qt::ClickFocus))
            edit->setFocus(Qt::MouseFocusReason);
        return true;
    }
};

SubpixelText::SubpixelText(formsrt::TextBox* box) : QObject(box), d(std::make_unique<Private>()) {
    d->box = box;
    // A multi-line box is a text edit; any other widget keeps its own painting.
    d->edit = qobject_cast<QTextEdit*>(box->widget());
    if (!d->edit)
        return;
    d->container = box->container();
    d->surface = d->container->surface();
    d->edit->installEventFilter(this);
    d->surface->installEventFilter(this);
    connect(d->edit->document(), &QTextDocument::contentsChanged, this, [this] { d->restyle(); });
    // A text the widget does not hold changes no document.
    connect(box, &formsrt::TextBox::changed, this, [this] { d->restyle(); });
    connect(box, &formsrt::TextBox::placed, this, [this](const QRect& now) { d->moveTo(now); });
    box->setDrawnByHolder();
}

SubpixelText::~SubpixelText() = default;

bool SubpixelText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->edit) {
        switch (event->type()) {
            case QEvent::FontChange:
            case QEvent::PaletteChange:
                d->restyle();
                break;
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                d->surface->update(d->shown);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Paint: {
            // The surface's own background and border first, then the text.
            d->behind = false;
            static_cast<QObject*>(d->surface)->event(event);
            QPainter painter(d->surface);
            d->draw(painter, static_cast<QPaintEvent*>(event)->region(),
                    d->surface->visibleRegion());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return d->click(*static_cast<QMouseEvent*>(event));
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace zyk
