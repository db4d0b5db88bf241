// The program's folder, the screen in twips, and letting events run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <chrono>

#include <formsrt/forms/app.h>

using namespace formsrt;
using namespace std::chrono_literals;

namespace {

TEST(App, PathIsTheExecutablesFolderWithoutTrailingSeparator) {
    const QString path = App::path();
    EXPECT_FALSE(path.endsWith('/'));
    // Canonical paths are compared so that a symbolic link on the way to the folder makes no
    // difference.
    EXPECT_EQ(QDir(path).canonicalPath(),
              QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    EXPECT_TRUE(QFileInfo::exists(path + "/" +
                                  QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

TEST(App, ScreenIsMeasuredInTwips) {
    // The screen's own size in pixels is the reference; at 15 twips to a pixel, 1920 pixels would
    // be 28800 twips.
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(Screen::twipsPerPixelX(), 15);
    EXPECT_EQ(Screen::twipsPerPixelY(), 15);
    EXPECT_EQ(Screen::width(), pixels.width() * 15.0);
    EXPECT_EQ(Screen::height(), pixels.height() * 15.0);
}

TEST(App, DoEventsRunsWhatIsPending) {
    bool posted = false;
    // Queued, so the call waits in the event queue; a direct call would set the flag even if
    // doEvents did nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
    doEvents();
    EXPECT_TRUE(posted);
}

TEST(App, WaitingForEventsRunsTheNextOneToCome) {
    // Another event may end a wait before the timer fires, hence the loop; the count of 100 keeps
    // it from going on for ever.
    bool ran = false;
    QTimer::singleShot(10, [&] { ran = true; });
    // Each wait ends by an event or by its deadline; the timer's comes first.
    for (int i = 0; i < 100 && !ran; ++i)
        waitForEvents(60000ms);
    EXPECT_TRUE(ran);
}

}  // namespace
