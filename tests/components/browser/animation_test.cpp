// Animated images move while the browser shows and stop while it is hidden.
#include "pagehost.h"

#include "paintwatch.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using tambrel::browser::BrowserError;

namespace {

// The limit in milliseconds for each wait. It is reached only on failure, since qWaitFor() stops
// once its condition is true.
constexpr int kPatience = 30000;

// A page in `folder` that shows the one image `image` of that folder.
QString pageShowing(const QTemporaryDir& folder, const char* image) {
    QFile page(folder.filePath(QStringLiteral("page.html")));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<html><body><img src=\"%1\"></body></html>")
                   .arg(QLatin1String(image))
                   .toUtf8());
    return page.fileName();
}

TEST(Animation, ShownPageMoves) {
    PageHost host;
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    EXPECT_TRUE(host.browser.isAnimating());
    const QImage first = host.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.shown() != first; }, kPatience));
}

TEST(Animation, HidingStopsItAndShowingRestartsIt) {
    PageHost host;
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    // Without this, a page that never moved would pass the checks for a stopped animation below.
    ASSERT_TRUE(host.browser.isAnimating());

    // The player hides the picture box around the browser, not only the browser.
    host.box.hide();
    EXPECT_FALSE(host.browser.isAnimating());
    host.box.show();
    EXPECT_TRUE(host.browser.isAnimating());

    host.browser.hide();
    EXPECT_FALSE(host.browser.isAnimating());
    host.browser.show();
    EXPECT_TRUE(host.browser.isAnimating());
    // Taken after the second restart, to show that frames really advance again and not only that
    // isAnimating() says so.
    const QImage first = host.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.shown() != first; }, kPatience));
}

TEST(Animation, PageLoadedWhileHiddenWaitsToBeShown) {
    PageHost host;
    host.box.hide();
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    // The page is loaded but its animation has not begun, so showing the box has to start it, not
    // just resume it.
    EXPECT_FALSE(host.browser.isAnimating());
    host.box.show();
    EXPECT_TRUE(host.browser.isAnimating());
}

TEST(Animation, ANewFrameRedrawsOnlyItsImage) {
    // The whole page in view: a frame must neither lay the page out again
    // nor repaint more of it than the image's own place.
    QWidget window;
    window.resize(456, 154);
    tambrel::browser::WebBrowser browser(&window);
    browser.setGeometry(0, 0, 456, 154);
    window.show();
    ASSERT_EQ(browser.navigate(PageHost::builtPage()), BrowserError::None);
    auto* view = browser.findChild<QTextBrowser*>();
    ASSERT_NE(view, nullptr);
    // Lets the first layout and the full paint of the new window happen before the watch begins,
    // as they would otherwise count against the image's frames.
    QApplication::processEvents();
    PaintWatch watch;
    const Painted& painted = watch.painted[view->viewport()];
    int layouts = 0;
    // Counts the layout's update signals. The connection is made after the page has loaded, so
    // that loading itself adds nothing.
    QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                     [&layouts] { ++layouts; });
    // Waits for three paints, so that the checks below cover several redraws and not just one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.count >= 3; }, kPatience));
    EXPECT_EQ(layouts, 0);
    // The picture's place in the page (ondulet.html): 65 x 81 at 12, 43.
    EXPECT_TRUE(QRect(12, 43, 65, 81).contains(painted.region.boundingRect()))
        << painted.region.boundingRect().x() << "," << painted.region.boundingRect().y() << " "
        << painted.region.boundingRect().width() << "x" << painted.region.boundingRect().height();
}

TEST(Animation, AFrameIsDrawnStraightToTheScreenAndLooksAsAPaintDrawsIt) {
    // With the focus elsewhere, each frame is copied into the window's
    // backing store, from a picture of the page made the first time the
    // frame showed: once every frame has shown, frames paint nothing.
    QWidget window;
    window.resize(456, 154);
    tambrel::browser::WebBrowser browser(&window);
    browser.setGeometry(0, 0, 456, 154);
    QPushButton elsewhere(&window);
    elsewhere.setGeometry(300, 100, 60, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    elsewhere.setFocus();
    ASSERT_EQ(browser.navigate(PageHost::builtPage()), BrowserError::None);
    auto* view = browser.findChild<QTextBrowser*>();
    ASSERT_NE(view, nullptr);
    const QRect image(12, 43, 65, 81);  // its place in the page (ondulet.html)
    const auto screen = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().copy(image);
    };
    const int frames =
        QImageReader(QFileInfo(PageHost::builtPage()).dir().filePath(QStringLiteral("ondulet.gif")))
            .imageCount();
    ASSERT_GT(frames, 1);
    QImage last = screen();
    const auto nextFrame = [&] {
        const bool moved = QTest::qWaitFor([&] { return screen() != last; }, kPatience);
        last = screen();
        return moved;
    };
    for (int i = 0; i < frames + 2; ++i) {
        ASSERT_TRUE(nextFrame()) << "frame " << i;
        view->viewport()->repaint();
        EXPECT_EQ(screen(), last) << "frame " << i << " differs from a paint of it";
    }
    PaintWatch watch;
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(nextFrame()) << "frame " << i << " after every frame showed once";
    EXPECT_EQ(watch.painted.count(view->viewport()), 0U);
}

// An image that plays once stops at its end, and starts again from its
// first frame when the browser is shown again.
TEST(Animation, AnImageThatPlaysOnceStopsAtItsEndAndStartsAgainWhenShownAgain) {
    QTemporaryDir folder;
    QFile built(QFileInfo(PageHost::builtPage()).dir().filePath(QStringLiteral("ondulet.gif")));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray gif = built.readAll();
    // Without its looping block (application extension NETSCAPE2.0, 19 bytes)
    // a GIF plays once.
    const qsizetype loop = gif.indexOf(QByteArray("\x21\xff\x0bNETSCAPE2.0", 14));
    ASSERT_GE(loop, 0);
    gif.remove(loop, 19);
    QFile once(folder.filePath(QStringLiteral("once.gif")));
    ASSERT_TRUE(once.open(QIODevice::WriteOnly));
    once.write(gif);
    once.close();
    ASSERT_EQ(QImageReader(once.fileName()).loopCount(), 0);
    PageHost host;
    ASSERT_EQ(host.browser.navigate(pageShowing(folder, "once.gif")), BrowserError::None);
    ASSERT_TRUE(host.browser.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.browser.isAnimating(); }, kPatience));
    const QImage end = host.shown();
    host.box.hide();
    host.box.show();
    EXPECT_TRUE(host.browser.isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.shown() != end; }, kPatience));
}

TEST(Animation, StillImageDoesNotAnimate) {
    QTemporaryDir folder;
    QImage still(20, 20, QImage::Format_RGB32);
    still.fill(Qt::blue);
    ASSERT_TRUE(still.save(folder.filePath("still.png")));
    PageHost host;
    ASSERT_EQ(host.browser.navigate(pageShowing(folder, "still.png")), BrowserError::None);
    EXPECT_FALSE(host.browser.isAnimating());
}

}  // namespace
