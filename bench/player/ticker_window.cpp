// The floor for the player's CPU while playing: a bare Qt window of the
// player's size in which one title crosses a strip as the player's marquee
// does, at its rate (a tick every 16 ms, the timer's resolution) and step
// (25 twips, 1.67 px, here 2 px), each tick repainting where the title was
// and where it is, at once. Nothing else runs: no sound, no clock, no page.
// It runs with the player's settings, so it is the floor of the player's
// own display.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Strip : public QWidget {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const QString title = QStringLiteral("Long Song");
        const QFontMetrics metrics(font());
        title_ = QImage(metrics.horizontalAdvance(title), metrics.height(), QImage::Format_RGB32);
        title_.fill(palette().color(QPalette::Window));
        QPainter(&title_).drawText(title_.rect(), Qt::AlignLeft, title);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
        timer_.start(16);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        painter.drawImage(shown().topLeft(), title_);
    }

private:
    QRect shown() const {
        return QRect(QPoint(left_, (height() - title_.height()) / 2), title_.size());
    }
    void step() {
        const QRect was = shown();
        left_ = left_ <= -title_.width() ? width() : left_ - 2;
        repaint((was | shown()) & rect());
    }

    QImage title_;
    QTimer timer_;
    int left_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The player's own settings (Wave/main.cpp): frames over the display
    // connection, Qt's own event dispatcher.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ticker"));
    window.resize(456, 176);
    auto* strip = new Strip(&window);
    strip->setGeometry(8, 100, 440, 22);
    window.show();
    return QApplication::exec();
}
