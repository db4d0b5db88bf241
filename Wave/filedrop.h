#pragma once
// Files dropped on a window: a local file (the first of several) is taken,
// and handed on once the drop is over; a folder, a link to somewhere other
// than this machine, or anything that names no file is refused, so the
// pointer shows that it cannot be dropped and nothing changes.

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace tambrel {

class FileDrop : public QObject {
    Q_OBJECT
public:
    // Watches `window`, which outlives this object, and makes it take drops.
    explicit FileDrop(QWidget& window);

    // The file a drop of `data` brings; empty when it is refused.
    static QString fileOf(const QMimeData* data);

signals:
    // After the drop has ended, so that whatever follows (a message box) does
    // not hold up the program the file came from.
    void dropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tambrel
