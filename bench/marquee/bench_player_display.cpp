// The player's window with a silent song playing, as the screen receives it:
// which widgets paint, how many pixels they paint and how many frames the
// window sends, per marquee tick and per status notification.
//
//   build/bin/bench_player_display [--steps N] [--shots DIR] [--run SECONDS]
//
// Stepped (the default): the marquee's timer and the bar's notifications are
// stopped and driven by hand, N steps of one tick each and a clock reading
// every third tick (50 ms against 16 ms). With --shots, the window's pixels
// as the backing store holds them (what the screen shows) are written after
// every step, so two builds can be compared pixel for pixel; the page is
// hidden then (its frames come from its own clock) and its frame masked out.
//
// --run: the player left running on its own timers for SECONDS; the counts
// are then per second, with the process's CPU share and that of each thread.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <map>

#include <formsrt/forms/container.h>
#include <formsrt/forms/timer.h>
#include <tambrel/browser/webbrowser.h>
#include <tambrel/media/mmcontrol.h>
#include <zykScroller/ids.h>
#include "playerwindow.h"

namespace {

using namespace tambrel::test;
using formsrt::Variant;
namespace zd = zyk::ids::dispid;

// Paint events and painted pixels per widget, frames per window.
class PaintCounter : public QObject {
public:
    struct Count {
        long paints = 0;
        long long pixels = 0;
    };
    std::map<QString, Count> widgets;
    long frames = 0;

    void reset() {
        widgets.clear();
        frames = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Paint) {
            Count& count = widgets[name(widget)];
            ++count.paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                count.pixels += static_cast<long long>(r.width()) * r.height();
        } else if (event->type() == QEvent::UpdateRequest && widget->isWindow()) {
            ++frames;
        }
        return false;
    }

private:
    // The control a widget belongs to and the classes down to the one
    // painted: "lblScroll1>QTextEdit>QWidget".
    QString name(const QWidget* widget) const {
        QString path;
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            path.prepend(QLatin1Char('>') + QString::fromLatin1(w->metaObject()->className()));
            if (const auto known = controls.find(w); known != controls.end())
                return known->second + path;
        }
        return widget->window()->objectName() + path;
    }

public:
    // Every control's widget by the control's name, parts of parts included.
    void learn(const formsrt::Container& container, const QString& prefix) {
        for (const formsrt::Control* control : container.controls()) {
            const QString name = prefix + control->name();
            if (control->widget())
                controls[control->widget()] = name;
            if (const formsrt::Container* inner = control->inner())
                learn(*inner, name + QLatin1Char('.'));
        }
    }

private:
    std::map<const QWidget*, QString> controls;
};

void print(const PaintCounter& counter, double per, const char* unit) {
    std::printf("%-44s %10s %14s\n", "widget/class", "paints", "pixels");
    for (const auto& [name, count] : counter.widgets) {
        std::printf("%-44s %10.2f %14.1f  per %s\n", qPrintable(name), count.paints / per,
                    static_cast<double>(count.pixels) / per, unit);
    }
    std::printf("%-44s %10.2f  per %s\n", "frames", static_cast<double>(counter.frames) / per,
                unit);
}

formsrt::Timer& marqueeTimer(tambrel::frmTambrelMM& form) {
    return *form.ui.lblScroll1->control()->widget()->findChild<formsrt::Timer*>(
        QStringLiteral("tmrScroll"));
}

// The window as the backing store holds it, the page's frame blacked out.
QImage screenPixels(tambrel::frmTambrelMM& form) {
    QWidget* window = form.window();
    QImage image = window->screen()->grabWindow(window->winId()).toImage();
    QWidget* page = form.ui.Picture1->widget();
    QPainter painter(&image);
    painter.fillRect(QRect(page->mapTo(window, QPoint(0, 0)), page->size()), Qt::black);
    return image;
}

double threadSeconds(const QString& statFile) {
    QFile file(statFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString line = QString::fromLatin1(file.readAll());
    // Fields after the parenthesised name: utime and stime are the 12th and 13th.
    const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

std::map<QString, double> threadTimes() {
    std::map<QString, double> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromLatin1(comm.readAll()).trimmed() : task;
        times[task + QLatin1Char(' ') + name] = threadSeconds(tasks.filePath(task + "/stat"));
    }
    return times;
}

// One tick of the marquee and, every third, a clock reading (50 ms of play
// against 16.7 ms a tick), with the repaint they ask for. Kept apart so that
// an instruction count can take this alone:
//   valgrind --tool=callgrind --toggle-collect='*displayStep*' bench_player_display
[[gnu::noinline]] bool displayStep(tambrel::frmTambrelMM& form, formsrt::Timer& timer, int step) {
    emit timer.tick();
    const bool reading = step % 3 == 0;
    if (reading) {
        form.ui.MMControl1->setTo(step * 50 / 3);
        form.ui.MMControl1->setCommand(QStringLiteral("Seek"));
        emit form.ui.MMControl1->statusUpdate();
    }
    QApplication::processEvents();
    return reading;
}

int run(int steps, const QString& shots, int seconds) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("Long Song.wav"));
    if (!writeSilence(song, 600000))
        return 1;
    PlayerWindow p;
    tambrel::frmTambrelMM& form = p.form;
    if (!p.shown() || !chooseSong(form, song).shown || !form.ui.lblScroll1) {
        std::fprintf(stderr, "bench_player_display: the window or the song did not come up\n");
        return 1;
    }
    PaintCounter counter;
    counter.learn(form, {});
    qApp->installEventFilter(&counter);
    QTest::mouseClick(barButton(form, "playButton"), Qt::LeftButton);
    waitUntil([&] { return form.ui.WebBrowser1->isAnimating(); });
    waitUntil([] { return false; }, 1);

    if (seconds > 0) {
        counter.reset();
        const auto threadsBefore = threadTimes();
        QElapsedTimer wall;
        wall.start();
        waitUntil([] { return false; }, seconds);
        const double elapsed = wall.elapsed() / 1000.0;
        print(counter, elapsed, "s");
        double total = 0;
        for (const auto& [thread, after] : threadTimes()) {
            const auto before = threadsBefore.find(thread);
            const double used = after - (before == threadsBefore.end() ? 0 : before->second);
            total += used;
            std::printf("thread %-36s %6.2f %% of a core\n", qPrintable(thread),
                        100 * used / elapsed);
        }
        std::printf("process %42.2f %% of a core\n", 100 * total / elapsed);
        return 0;
    }

    // From here on, every change on the screen comes from a step.
    QTest::mouseClick(barButton(form, "pauseButton"), Qt::LeftButton);
    form.ui.lblScroll1->setProperty(zd::kScrolling, Variant::fromBool(false));
    // The title from its start position, whatever the timer did so far, and
    // with the size the player's layout gave it (a Reset would lay it out
    // again).
    auto* marquee = dynamic_cast<formsrt::Container*>(form.ui.lblScroll1->object());
    if (!marquee)
        return 1;
    marquee->control(QStringLiteral("txtCredits"))->setLeft(form.ui.lblScroll1->control()->width());
    form.ui.WebBrowser1->setVisible(false);
    waitUntil([] { return false; }, 1);
    counter.reset();
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    formsrt::Timer& timer = marqueeTimer(form);
    long clockReadings = 0;
    for (int step = 0; step < steps; ++step) {
        clockReadings += displayStep(form, timer, step);
        if (!shots.isEmpty())
            screenPixels(form).save(QDir(shots).filePath(QStringLiteral("step%1.png").arg(step)));
    }
    std::printf("%d ticks, %ld clock readings\n", steps, clockReadings);
    print(counter, steps, "tick");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int steps = 300;
    int seconds = 0;
    QString shots;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--steps"))
            steps = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--shots"))
            shots = args[i + 1];
        else if (args[i] == QLatin1String("--run"))
            seconds = args[i + 1].toInt();
    }
    return run(steps, shots, seconds);
}
