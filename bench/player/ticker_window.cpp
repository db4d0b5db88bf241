// The floor for the player's CPU while playing: a bare Qt window of the
// player's size in which one title crosses a strip as the player's marquee
// does, at its rate (a tick every 16 ms, the timer's resolution) and step
// (25 twips, 1.67 px, here 2 px), each tick repainting where the title was
// and where it is, at once. Nothing else runs: no sound, no clock, no page.
// It runs with the player's settings, so it is the floor of the player's
// own display. With --frames N it ends after N ticks.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform_settings.h"

namespace {

class Strip : public QWidget {
public:
    // After frames ticks (0: never), the program ends.
    Strip(QWidget* parent, int frames) : QWidget(parent), frames_(frames) {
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
    // Kept apart so that an instruction count can take a frame alone:
    //   valgrind --tool=callgrind --toggle-collect='*Strip::step*'
    [[gnu::noinline]] void step() {
        const QRect was = shown();
        left_ = left_ <= -title_.width() ? width() : left_ - 2;
        repaint((was | shown()) & rect());
        if (frames_ > 0 && ++ticks_ == frames_)
            QApplication::quit();
    }

    QImage title_;
    QTimer timer_;
    int left_ = 0;
    int frames_ = 0;
    int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    usePlayerPlatformSettings();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ticker"));
    window.resize(456, 176);
    const QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--frames"));
    auto* strip = new Strip(&window, at >= 0 ? args.value(at + 1).toInt() : 0);
    strip->setGeometry(8, 100, 440, 22);
    window.show();
    return QApplication::exec();
}
