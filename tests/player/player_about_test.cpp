// The About window as the player opens it: centred, one window, outliving the
// main window; the program ends when the last of the two closes.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <formsrt/gdi/gdi.h>
#include "modtxtEffect.h"
#include "playerwindow.h"

namespace {

using tambrel::test::PlayerWindow;
using tambrel::test::waitUntil;

class PlayerAboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect's frames pass at once: every clock reading is 25 ms on.
        formsrt::gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return now += 25; });
        // Through a member, so the connection goes with this test.
        QObject::connect(formsrt::App::instance(), &formsrt::App::lastFormUnloaded, &ends,
                         [this] { ++programEnds; });
    }
    void TearDown() override { formsrt::gdi::setTimeSource({}); }
    QObject ends;
    int programEnds = 0;
};

TEST_F(PlayerAboutTest, OpensCentredAndOutlivesTheMainWindowUntilItCloses) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    int frames = 0;
    tambrel::modtxtEffect::setFrameObserver([&](const auto&) { ++frames; });

    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p.about.visible() && frames >= 140; }));
    const QRectF area = formsrt::Screen::availableArea();
    EXPECT_NEAR(p.about.left(), area.left() + (area.width() - p.about.width()) / 2, 15);
    EXPECT_NEAR(p.about.top(), area.top() + (area.height() - p.about.height()) / 2, 15);

    p.form.ui.MyExit->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return !p.form.isLoaded(); }));
    EXPECT_TRUE(p.about.visible());
    EXPECT_EQ(programEnds, 0);

    const QPoint away(p.about.surface()->width() - 3, p.about.surface()->height() - 3);
    QTest::mouseClick(p.about.surface(), Qt::LeftButton, {}, away);
    ASSERT_TRUE(waitUntil([&] { return !p.about.isLoaded(); }));
    EXPECT_EQ(programEnds, 1);
    tambrel::modtxtEffect::setFrameObserver({});
}

TEST_F(PlayerAboutTest, AboutAgainAfterAClosingLoadsItAnewAndRunsTheEffectAgain) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    int frames = 0;
    tambrel::modtxtEffect::setFrameObserver([&](const auto&) { ++frames; });
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return frames >= 140; }));
    p.about.unload();
    ASSERT_FALSE(p.about.isLoaded());
    // The window system hands the activation back to the main window.
    p.form.window()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return p.form.window()->isActiveWindow(); }));
    frames = 0;
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p.about.isLoaded() && frames >= 140; }));
    EXPECT_EQ(p.about.caption(), "Tambrel");
    EXPECT_EQ(p.about.scaleWidth(), 4680);
    EXPECT_EQ(p.about.scaleHeight(), 2280);
    const QRectF area = formsrt::Screen::availableArea();
    EXPECT_NEAR(p.about.left(), area.left() + (area.width() - p.about.width()) / 2, 15);
    EXPECT_EQ(programEnds, 0);
    tambrel::modtxtEffect::setFrameObserver({});
}

// Effects nested by activations, a click on the surface at the inner depth
// and Exit during the closing: the window closes in its own steps, no effect
// runs inside its closing, and the program ends once it has gone.
TEST_F(PlayerAboutTest, AClickClosesAtAnyDepthAndExitThenEndsTheProgram) {
    // A clock that moves one millisecond at each reading, and events that
    // never run out, so the waits end by the count of readings.
    formsrt::gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return ++now; });
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [] {});
    busy.start(0);
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    int runs = 0, runsWhileClosing = 0;  // each run starts inside the one before
    bool exited = false;
    tambrel::modtxtEffect::setFrameObserver([&](const tambrel::modtxtEffect::Frame& f) {
        if (f.number == 1) {
            ++runs;
            runsWhileClosing += p.about.isClosing() ? 1 : 0;
        }
        if (f.number != 5 || p.about.isClosing())
            return;
        if (runs < 3) {  // back to the main window and again to About: a nested run
            p.form.window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(p.form.window()));
            p.about.window()->activateWindow();
        } else {
            const QPoint away(p.about.surface()->width() - 3, p.about.surface()->height() - 3);
            QTest::mouseClick(p.about.surface(), Qt::LeftButton, {}, away);
        }
    });
    QObject::connect(&p.about, &tambrel::frmAboutTambrel::closingStep, [&] {
        if (!exited) {
            exited = true;
            p.form.window()->activateWindow();  // the user goes to the menu
            EXPECT_TRUE(QTest::qWaitForWindowActive(p.form.window()));
            p.form.ui.MyExit->action()->trigger();
            // The window system hands the activation to the window left.
            p.about.window()->activateWindow();
        }
    });
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return !p.about.isLoaded(); }));
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(exited);
    EXPECT_FALSE(p.form.isLoaded());
    EXPECT_EQ(runsWhileClosing, 0);
    EXPECT_EQ(programEnds, 1);
    tambrel::modtxtEffect::setFrameObserver({});
}

}  // namespace
