// Animated images move while the browser shows and stop while it is hidden.
#include "pagehost.h"

#include "paintwatch.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using tambrel::browser::BrowserError;

namespace {

// The limit in milliseconds for each wait. It is reached only on failure, since qWaitFor() stops
// once its condition is true.
constexpr int kPatience = 30000;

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

TEST(Animation, StillImageDoesNotAnimate) {
    QTemporaryDir folder;
    QImage still(20, 20, QImage::Format_RGB32);
    still.fill(Qt::blue);
    // Saved beside the page, because the page names the image by a relative path.
    ASSERT_TRUE(still.save(folder.filePath("still.png")));
    QFile page(folder.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(R"(<html><body><img src="still.png"></body></html>)");
    page.close();
    PageHost host;
    ASSERT_EQ(host.browser.navigate(page.fileName()), BrowserError::None);
    // The counterpart to the tests above: a page whose only image has a single frame must not
    // report an animation, even while shown.
    EXPECT_FALSE(host.browser.isAnimating());
}

}  // namespace
