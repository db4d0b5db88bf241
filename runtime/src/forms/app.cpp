#include <formsrt/forms/app.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <optional>

#include <formsrt/core/units.h>
#include <formsrt/gdi/gdi.h>
#include "forms/form_p.h"

namespace formsrt {

// Made on first use and not deleted, so it stays valid during the destruction of other static
// objects.
App* App::instance() {
    static App* app = new App;
    return app;
}

QString App::path() {
    QString dir = QCoreApplication::applicationDirPath();
    // The length test keeps a lone "/" for the root directory.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString App::title() {
    // The display name, which is the application name unless one was given.
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                          : name;
}

int App::loadedFormCount() {
    return static_cast<int>(loadedForms().size());
}

namespace {
// The `last` of an end under way, until it has run.
std::optional<std::function<void()>>& pendingEnd() {
    static std::optional<std::function<void()>> last;
    return last;
}

// How often an end looks again whether the modal loops it closed have
// returned.
constexpr int kModalPollMs = 10;

// Escape's effect on each modal window shown: a dialog is rejected, a menu
// closed. Their loops end once control is back in them.
void closeModalLoops() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}

void endStep() {
    // The outermost loop is level 1; a modal loop nests inside it. A caller
    // running no loop at all (a test) has nothing to close or end.
    const int level = QThread::currentThread()->loopLevel();
    if (level > 1) {
        closeModalLoops();
        QTimer::singleShot(kModalPollMs, App::instance(), endStep);
        return;
    }
    const std::function<void()> last = *pendingEnd();
    last();
    pendingEnd().reset();
    if (level == 1)
        QCoreApplication::exit(0);
}
}  // namespace

bool App::isEnding() {
    return pendingEnd().has_value();
}

void endProgram(std::function<void()> last) {
    if (pendingEnd())
        return;
    pendingEnd() = std::move(last);
    emit App::instance()->ending();
    QTimer::singleShot(0, App::instance(), endStep);
}

namespace {
constexpr QRect kNoScreen(0, 0, 1024, 768);

QSize screenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : kNoScreen.size();
}
}  // namespace

double Screen::width() {
    return units::pixelsToTwipsX(screenPixels().width());
}
double Screen::height() {
    return units::pixelsToTwipsY(screenPixels().height());
}
QRectF Screen::availableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : kNoScreen;
    return {units::pixelsToTwipsX(area.x()), units::pixelsToTwipsY(area.y()),
            units::pixelsToTwipsX(area.width()), units::pixelsToTwipsY(area.height())};
}
int Screen::twipsPerPixelX() {
    return units::twipsPerPixelX();
}
int Screen::twipsPerPixelY() {
    return units::twipsPerPixelY();
}

void doEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitForEvents(std::chrono::milliseconds maxWait) {
    // The timer's expiry is itself an event, so the wait ends by maxWait.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(maxWait);
    // Returns after the first batch of events, which can be well before maxWait.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void waitOneFrame() {
    const std::uint32_t start = gdi::timeGetTime();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    // Rounded up to whole milliseconds: at 60 Hz, 16.67 becomes 17.
    const auto frame = static_cast<std::uint32_t>(std::ceil(1000 / rate));
    // Events are handled at least once, even if that alone takes longer than a frame.
    doEvents();
    // Unsigned arithmetic carries the elapsed time across the clock's wrap.
    for (std::uint32_t elapsed = gdi::timeGetTime() - start; elapsed < frame;
         elapsed = gdi::timeGetTime() - start)
        waitForEvents(std::chrono::milliseconds(frame - elapsed));
}

}  // namespace formsrt
