#pragma once
// Every widget painted while a watch lives: the region it painted and how
// many paint events it had.

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <map>

struct Painted {
    QRegion region;
    int count = 0;
};

class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    std::map<const QWidget*, Painted> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            Painted& p = painted[static_cast<QWidget*>(watched)];
            p.region += static_cast<QPaintEvent*>(event)->region();
            ++p.count;
        }
        return false;
    }
};
