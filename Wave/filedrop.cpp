/*
 * Answers a window's drag and drop events from an event filter before the window sees them, with
 * one test of the dragged data deciding both the hover and the drop.
 */
#include "filedrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tambrel {

FileDrop::FileDrop(QWidget& window) : QObject(&window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

QString FileDrop::fileOf(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // A folder's URL is local too, so it needs its own test; a path that does not exist still
    // passes.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    return QFileInfo(path).absoluteFilePath();
}

bool FileDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (fileOf(drag->mimeData()).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = fileOf(drop->mimeData());
            if (path.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The lambda keeps its own copy of the path, and with this object as context it does
            // not run once the object is destroyed.
            QTimer::singleShot(0, this, [this, path] { emit dropped(path); });
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tambrel
