// Animated images move while the browser shows and stop while it is hidden.
#include "pagehost.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tambrel::browser::BrowserError;

namespace {

// In milliseconds. qWaitFor() returns as soon as its condition holds, so only a failing test waits
// the full 30 seconds.
constexpr int kPatience = 30000;

TEST(Animation, ShownPageMoves) {
    PageHost host;
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    EXPECT_TRUE(host.browser.isAnimating());
    // A flag alone would not prove movement, so the test also waits for a picture that differs
    // from this one.
    const QImage first = host.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.shown() != first; }, kPatience));
}

TEST(Animation, HidingStopsItAndShowingRestartsIt) {
    PageHost host;
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    // Must hold first, or the checks for a stopped animation below would pass without hiding
    // having done anything.
    ASSERT_TRUE(host.browser.isAnimating());

    // The player hides the picture box around the browser, not only the browser.
    host.box.hide();
    EXPECT_FALSE(host.browser.isAnimating());
    host.box.show();
    EXPECT_TRUE(host.browser.isAnimating());

    // The same again with the browser hidden itself while its box stays visible.
    host.browser.hide();
    EXPECT_FALSE(host.browser.isAnimating());
    host.browser.show();
    EXPECT_TRUE(host.browser.isAnimating());
    const QImage first = host.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.shown() != first; }, kPatience));
}

TEST(Animation, PageLoadedWhileHiddenWaitsToBeShown) {
    PageHost host;
    host.box.hide();
    // Loading must succeed while hidden; only the animation waits for the box to show.
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    EXPECT_FALSE(host.browser.isAnimating());
    host.box.show();
    EXPECT_TRUE(host.browser.isAnimating());
}

TEST(Animation, StillImageDoesNotAnimate) {
    QTemporaryDir folder;
    QImage still(20, 20, QImage::Format_RGB32);
    still.fill(Qt::blue);
    ASSERT_TRUE(still.save(folder.filePath("still.png")));
    QFile page(folder.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(R"(<html><body><img src="still.png"></body></html>)");
    // Closing flushes the page to disk before the browser reads it.
    page.close();
    PageHost host;
    ASSERT_EQ(host.browser.navigate(page.fileName()), BrowserError::None);
    EXPECT_FALSE(host.browser.isAnimating());
}

}  // namespace
