// Navigating to local pages: the built page where the player shows it,
// images resolved against the page's folder, and the browser's own messages
// for a missing page and for addresses that are not local files.
#include "pagehost.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using tambrel::browser::BrowserError;

namespace {

// Reads the built GIF frame by frame until read() gives a null image, which comes after the last
// frame and also on a failed read, so an unreadable file yields an empty vector. The frames are
// turned into RGB32 because PageHost::shown() returns that format and QImage equality fails
// between images of different formats.
std::vector<QImage> onduletFrames() {
    QImageReader reader(QDir(qEnvironmentVariable("TAMBREL_BIN_DIR")).filePath("ondulet.gif"));
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    return frames;
}

// Compares whole images, size and pixels, so a grab that is shifted by one pixel or holds parts of
// two frames does not count.
bool isAFrameOf(const QImage& shown, const std::vector<QImage>& frames) {
    return std::find(frames.begin(), frames.end(), shown) != frames.end();
}

// Dark means a qGray value under 100: black text gives 0 and a white page 255, while pure red
// gives 255 * 11 / 32 = 87 and would count as dark too.
bool hasDarkPixels(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// The page view is made at the browser's first page or first showing,
// whichever comes first; what was asked before it stands, and the view fills
// the browser once shown.
TEST(Navigate, ThePageViewComesWithTheFirstPageOrShowing) {
    // The cases cover a good page, a failing page and a showing without any navigation, so the
    // view has to appear by either route.
    const struct {
        const char* first;
        QString address;  // empty: shown with no page
        BrowserError error;
    } cases[] = {
        {"the built page", PageHost::builtPage(), BrowserError::None},
        {"a missing page", QStringLiteral("/nonexistent/ondulet.html"), BrowserError::PageNotFound},
        {"no page", QString(), BrowserError::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        QWidget window;
        window.resize(200, 150);
        tambrel::browser::WebBrowser browser(&window);
        browser.setGeometry(10, 10, 120, 100);
        // Neither making the browser nor giving it a geometry may create the view.
        EXPECT_EQ(browser.findChild<QTextBrowser*>(), nullptr);
        if (!c.address.isEmpty()) {
            EXPECT_EQ(browser.navigate(c.address), c.error);
        }
        // The showing comes after navigate(), so the page or the error set before it has to
        // survive it. In the last case it is the showing alone that makes the view.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto* view = browser.findChild<QTextBrowser*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        // The view's geometry is relative to the browser, so it is compared with rect(), here 0,
        // 0, 120, 100, and not with the browser's own place at 10, 10.
        EXPECT_EQ(view->geometry(), browser.rect());
        EXPECT_EQ(browser.error(), c.error);
        if (c.error != BrowserError::None) {
            EXPECT_TRUE(view->toPlainText().contains(c.address));
        }
        // True for the built page alone: the missing page has an error, and the last case has no
        // address.
        EXPECT_EQ(browser.isAnimating(), c.error == BrowserError::None && !c.address.isEmpty());
    }
}

TEST(Navigate, BuiltPageShowsItsAnimationInTheVisiblePart) {
    PageHost host;
    const QString page = PageHost::builtPage();
    ASSERT_EQ(host.browser.navigate(page), BrowserError::None)
        << host.browser.errorMessage().toStdString();
    EXPECT_EQ(host.browser.locationUrl(), QUrl::fromLocalFile(page));
    const auto frames = onduletFrames();
    // With no frames to compare, the wait below could not succeed and would run its full 30
    // seconds.
    ASSERT_FALSE(frames.empty());
    // The image lies exactly in the shown part: what the user sees is one
    // whole frame of the animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isAFrameOf(host.shown(), frames); }, 30000));
}

TEST(Navigate, FileUrlAndPathShowTheSamePage) {
    PageHost host;
    const QString page = PageHost::builtPage();
    // navigate() gets the URL as text here. The location must come out the same as for the plain
    // path in the test above.
    ASSERT_EQ(host.browser.navigate(QUrl::fromLocalFile(page).toString()), BrowserError::None);
    EXPECT_EQ(host.browser.locationUrl(), QUrl::fromLocalFile(page));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isAFrameOf(host.shown(), onduletFrames()); }, 30000));
}

TEST(Navigate, ImagesResolveAgainstThePagesFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("site/pictures"));
    QImage red(30, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("site/pictures/red.png")));
    QFile page(folder.filePath("site/page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The margins undo PageHost's offsets, so the image starts at the window's corner: across 12 -
    // 12 = 0, down 43 - 19 - 24 = 0. The table's zero spacing and padding add nothing to that.
    page.write(R"(<html><body><table cellspacing="0" cellpadding="0")"
               R"( style="margin-left: 12px; margin-top: 43px"><tr><td>)"
               R"(<img src="pictures/red.png"></td></tr></table></body></html>)");
    // Closing flushes the text to disk before the browser reads it.
    page.close();

    // Run from elsewhere, so only the page's folder can explain the image.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    PageHost host;
    EXPECT_EQ(host.browser.navigate(page.fileName()), BrowserError::None);
    // The working directory belongs to the whole process, so it is put back at once for the tests
    // that follow.
    QDir::setCurrent(before);
    const QImage shown = host.shown();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    // With the check above, this covers opposite corners of the 30 x 30 image, so it must lie
    // exactly at the corner of the shown part or reach beyond it.
    EXPECT_EQ(shown.pixel(29, 29), qRgb(255, 0, 0));
}

TEST(Navigate, MissingPageShowsNotFoundNamingThePath) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("ondulet.html");
    PageHost host;
    EXPECT_EQ(host.browser.navigate(missing), BrowserError::PageNotFound);
    EXPECT_EQ(host.browser.error(), BrowserError::PageNotFound);
    // A failed navigation leaves no location, although the message itself is shown as a document.
    EXPECT_TRUE(host.browser.locationUrl().isEmpty());
    const QString text = host.browser.document()->toPlainText();
    EXPECT_TRUE(text.contains("Page not found")) << text.toStdString();
    EXPECT_TRUE(text.contains(missing)) << text.toStdString();
    EXPECT_EQ(text, host.browser.errorMessage());
    // Written where the user can read it, not in the clipped-off part.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasDarkPixels(host.shown()); }, 30000));
}

TEST(Navigate, FolderIsNotAPage) {
    QTemporaryDir folder;
    PageHost host;
    // The folder exists, so existence alone is not enough: it is answered like a missing page.
    EXPECT_EQ(host.browser.navigate(folder.path()), BrowserError::PageNotFound);
}

TEST(Navigate, ANewPageReplacesTheOld) {
    PageHost host;
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    QTemporaryDir folder;
    // The built page is animating when the failing address arrives, so the failure has to stop the
    // old animation as well as put its message in place.
    host.browser.navigate(folder.filePath("gone.html"));
    EXPECT_FALSE(host.browser.isAnimating());
    EXPECT_FALSE(host.browser.document()->toPlainText().isEmpty());
    ASSERT_EQ(host.browser.navigate(PageHost::builtPage()), BrowserError::None);
    // A good page after a failed one must clear the earlier message.
    EXPECT_TRUE(host.browser.errorMessage().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return isAFrameOf(host.shown(), onduletFrames()); }, 30000));
}

// The parameter is the address as the user would give it.
class NotLocal : public testing::TestWithParam<const char*> {};

TEST_P(NotLocal, IsRefusedWithAMessage) {
    PageHost host;
    const QString address = QString::fromUtf8(GetParam());
    EXPECT_EQ(host.browser.navigate(address), BrowserError::NotLocal);
    EXPECT_TRUE(host.browser.locationUrl().isEmpty());
    const QString text = host.browser.document()->toPlainText();
    // One address holds markup, "<p>hello</p>". It is found in the plain text only if the message
    // shows the tags as written and does not render them.
    EXPECT_TRUE(text.contains(address)) << text.toStdString();
    EXPECT_TRUE(text.contains("local pages only")) << text.toStdString();
}

// The file address here names a server, which makes it not local, while the one built by
// fromLocalFile() in the tests above is accepted. The last two need no network and are refused all
// the same.
INSTANTIATE_TEST_SUITE_P(Addresses, NotLocal,
                         testing::Values("http://example.com/ondulet.html",
                                         "https://example.com/ondulet.html",
                                         "ftp://example.com/ondulet.html",
                                         "file://server/share/ondulet.html",
                                         "data:text/html,<p>hello</p>", "about:blank"));

}  // namespace
