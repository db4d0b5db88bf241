#include <formsrt/forms/drawnow.h>

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace formsrt {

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
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(child);
            if (w->isVisible() && w->geometry().intersects(bounds))
                return false;
        }
    }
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
