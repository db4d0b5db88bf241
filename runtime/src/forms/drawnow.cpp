#include <formsrt/forms/drawnow.h>

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace formsrt {

namespace {

bool overlaps(const QWidget* w, const QRect& rect) {
    return !w->isWindow() && w->isVisible() && w->geometry().intersects(rect);
}

enum class Over {
    // Nothing stacked over widget lies in the bounds.
    Nothing,
    // Only opaque widgets do, which its visible region leaves out.
    Opaque,
    // A widget that paints over it may: a child of it, or a sibling stacked
    // above it or above one of its parents that lets what lies beneath show
    // through.
    SeeThrough,
};

// What lies over widget in bounds (widget's coordinates).
Over over(const QWidget* widget, const QRect& bounds) {
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType() && overlaps(static_cast<const QWidget*>(child), bounds))
            return Over::SeeThrough;
    }
    Over found = Over::Nothing;
    QRect rect = bounds;
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        rect.translate(w->pos());
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType())
                continue;
            const auto* s = static_cast<const QWidget*>(siblings[i]);
            if (!overlaps(s, rect))
                continue;
            if (!s->testAttribute(Qt::WA_OpaquePaintEvent) && !s->autoFillBackground())
                return Over::SeeThrough;
            found = Over::Opaque;
        }
    }
    return found;
}

// The part of widget's rectangle that its parents hold, where nothing lies
// over it: its visible region there.
QRect clipped(const QWidget* widget) {
    QRect rect = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset -= w->pos();
        rect &= QRect(offset, w->parentWidget()->size());
    }
    return rect;
}

}  // namespace

bool drawNow(QWidget* widget, const QRegion& region,
             const std::function<void(QPainter&, const QRegion& visible)>& draw) {
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    QBackingStore* store = widget->backingStore();
    if (!store || !handle || !handle->isExposed() || !widget->isVisible() ||
        !window->testAttribute(Qt::WA_Mapped))
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus)))
        return false;
    const Over above = over(widget, region.boundingRect());
    if (above == Over::SeeThrough)
        return false;
    // Working out the whole visible region costs more than the drawing it
    // clips; with nothing over the part drawn, the parents' bounds will do.
    const QRegion shown =
        above == Over::Nothing ? region & clipped(widget) : region & widget->visibleRegion();
    if (shown.isEmpty())
        return true;
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    const QRegion onWindow = shown.translated(offset);
    store->beginPaint(onWindow);
    {
        QPainter painter(store->paintDevice());
        if (onWindow.rectCount() == 1)
            painter.setClipRect(onWindow.boundingRect());
        else
            painter.setClipRegion(onWindow);
        painter.translate(offset);
        draw(painter, shown);
    }
    store->endPaint();
    store->flush(onWindow, handle);
    return true;
}

}  // namespace formsrt
