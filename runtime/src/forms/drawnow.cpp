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

// Whether a widget that paints over widget may lie in bounds (widget's
// coordinates): any of its children, or a sibling stacked above it or above
// one of its parents that lets what lies beneath show through (an opaque
// one is left out of the visible region).
bool coveredInPart(const QWidget* widget, const QRect& bounds) {
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType() && overlaps(static_cast<const QWidget*>(child), bounds))
            return true;
    }
    QRect rect = bounds;
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        rect.translate(w->pos());
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType())
                continue;
            const auto* s = static_cast<const QWidget*>(siblings[i]);
            if (overlaps(s, rect) && !s->testAttribute(Qt::WA_OpaquePaintEvent) &&
                !s->autoFillBackground())
                return true;
        }
    }
    return false;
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
    const QRect bounds = region.boundingRect();
    if (coveredInPart(widget, bounds))
        return false;
    const QRegion visible = widget->visibleRegion();
    const QRegion shown = region & visible;
    if (shown.isEmpty())
        return true;
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    const QRegion onWindow = shown.translated(offset);
    store->beginPaint(onWindow);
    {
        QPainter painter(store->paintDevice());
        painter.setClipRegion(onWindow);
        painter.translate(offset);
        draw(painter, visible);
    }
    store->endPaint();
    store->flush(onWindow, handle);
    return true;
}

}  // namespace formsrt
