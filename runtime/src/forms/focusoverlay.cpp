#include <formsrt/forms/focusoverlay.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <formsrt/forms/focusframe.h>

namespace formsrt {

namespace {

// The part of widget that its parents leave showing, in its own pixels.
QRect shownPart(const QWidget* widget) {
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        shown &= w->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// Lies over the whole of its parent, lets the mouse through and takes only
// the frame's ring as its own (its mask), so what is beneath shows as it is
// and a change beneath repaints it only where the ring is.
class FrameOverlay : public QWidget {
public:
    explicit FrameOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    void place() {
        setGeometry(parentWidget()->rect());
        const QRect shown = shownPart(parentWidget());
        constexpr int ring = kFocusFrameWidth;
        setMask(QRegion(shown) - QRegion(shown.adjusted(ring, ring, -ring, -ring)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFocusFrame(painter, shownPart(parentWidget()), palette());
    }
};

}  // namespace

struct FocusOverlay::Private {
    QPointer<QWidget> holder;
    QPointer<FrameOverlay> overlay;

    void show(bool on) {
        if (!overlay || overlay->isVisible() == on)
            return;
        if (on) {
            overlay->place();
            overlay->raise();
        }
        overlay->setVisible(on);
    }
};

FocusOverlay::FocusOverlay(QWidget* around, QWidget* holder)
    : QObject(around), d(std::make_unique<Private>()) {
    d->holder = holder ? holder : around;
    d->overlay = new FrameOverlay(around);
    around->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        d->show(now && d->holder && (now == d->holder || d->holder->isAncestorOf(now)));
    });
}

FocusOverlay::~FocusOverlay() {
    delete d->overlay.data();
}

bool FocusOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (d->overlay && d->overlay->isVisible()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            d->overlay->place();
        else if (event->type() == QEvent::ChildAdded)
            d->overlay->raise();  // a child made since would cover the frame
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace formsrt
