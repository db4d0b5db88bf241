// Loading, events and unloading of forms, and the program ending with its
// last form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <formsrt/forms/app.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>

using namespace formsrt;

namespace {

// Follows forms from load to unload through their signals. A close request or unload() emits
// unloading first, whose bool can cancel; if it stays false the form is hidden, unloaded is
// emitted and isLoaded() turns false. Handlers run inside the unload call, so the tests can check
// its results as soon as it returns. The last test runs the application's event loop to see it end
// with the last loaded form.
TEST(Lifecycle, UnloadHandlerRunsAnAnimationBeforeTheWindowGoes) {
    Form form("frmAboutTambrel");
    form.setClientSize(4680, 2280);
    form.move(1500, 1500);
    std::vector<double> lefts;
    bool visibleDuring = false;
    bool unloadedAfter = false;
    QObject::connect(&form, &Form::unloading, [&](bool&) {
        visibleDuring = form.visible();
        // Fixed before the loop, because each move changes form.left(). The steps of 105 stay
        // below 1500 + 525, giving the five places from 1500 to 1920.
        const double start = form.left();
        for (double m = start; m < start + 5 * 105; m += 105) {
            form.move(m, 0, form.width(), form.height());
            // Handles pending events in the middle of the unload; the window has to survive this
            // and keep its new place.
            doEvents();
            lefts.push_back(form.left());
        }
    });
    QObject::connect(&form, &Form::unloaded, [&] { unloadedAfter = !form.visible(); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));

    form.window()->close();  // a close request goes through unload

    EXPECT_TRUE(visibleDuring);
    EXPECT_TRUE(unloadedAfter);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(lefts, (std::vector<double>{1500, 1605, 1710, 1815, 1920}));
    EXPECT_EQ(form.top(), 0);
}

TEST(Lifecycle, AClosingFormIsNeitherShownNorActivatedAgain) {
    Form other("frmTambrelMM");
    Form form("frmAboutTambrel");
    other.show();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.window()));
    int activations = 0;
    // Connected once the form is already active, so the first activation is not counted.
    QObject::connect(&form, &Form::activated, [&] { ++activations; });
    QObject::connect(&form, &Form::unloading, [&](bool&) {
        EXPECT_TRUE(form.isClosing());
        // Takes the activation away first, so the later attempts to bring the form back would be a
        // real change and would be counted.
        other.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other.window()));
        form.show();  // as the About menu item does
        form.window()->activateWindow();
        // Gives a late activation event time to arrive while the form is still closing.
        QTest::qWait(50);
    });
    form.unload();
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(form.isClosing());
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.visible());
    other.unload();
}

TEST(Lifecycle, ACancelledUnloadKeepsTheForm) {
    Form form("frmTest");
    QObject::connect(&form, &Form::unloading, [](bool& cancel) { cancel = true; });
    form.show();
    form.unload();
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.visible());
    // The null receiver and slot drop every connection to this signal, the cancelling handler
    // included, so the next unload goes through.
    QObject::disconnect(&form, &Form::unloading, nullptr, nullptr);
    form.unload();
    EXPECT_FALSE(form.isLoaded());
}

TEST(Lifecycle, LoadRunsOnceAndResizeComesOnFirstShow) {
    Form form("frmTest");
    int loads = 0, resizes = 0;
    QObject::connect(&form, &Form::loading, [&] { ++loads; });
    QObject::connect(&form, &Form::resized, [&] { ++resizes; });
    form.load();
    form.show();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    EXPECT_EQ(loads, 1);
    // The window system may send more than one resize, so only a lower bound holds.
    EXPECT_GE(resizes, 1);
    form.unload();
    form.show();  // loaded anew
    EXPECT_EQ(loads, 2);
    form.unload();
}

TEST(Lifecycle, AClickOnTheSurfaceOutsideControlsIsTheFormsClick) {
    Form form("frmAboutTambrel");
    form.setClientSize(4680, 2280);
    Label label(&form, "Label1");
    label.move(1500, 1500, 1500, 300);
    int clicks = 0;
    QObject::connect(&form, &Form::clicked, [&] { ++clicks; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    // At 15 twips a pixel the label covers x 100 to 199 and y 100 to 119, so this point lies on
    // it. The event is aimed at the surface itself, so the position has to tell the label from the
    // form.
    QTest::mouseClick(form.surface(), Qt::LeftButton, {}, QPoint(110, 105));  // on the label
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(form.surface(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    form.unload();
}

TEST(Lifecycle, TheProgramEndsWhenItsLastFormUnloads) {
    Form player("frmTambrelMM");
    Form about("frmAboutTambrel");
    player.show();
    about.show();
    // Should the rule fail, the loop ends by this instead, with 1.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    int lastSignals = 0;
    // The application object outlives this test; with guard as context the connection ends when
    // guard is destroyed.
    QObject::connect(App::instance(), &App::lastFormUnloaded, &guard, [&] { ++lastSignals; });
    int countAfterPlayer = -1;
    // Runs once exec() has started, because a request to quit made before the loop runs has no
    // effect.
    QTimer::singleShot(0, &guard, [&] {
        player.unload();
        // Read between the two unloads: with about still loaded, the signal must not have come
        // yet.
        countAfterPlayer = lastSignals;
        about.unload();
    });
    const int rc = QApplication::exec();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(countAfterPlayer, 0);
    EXPECT_EQ(lastSignals, 1);
    EXPECT_EQ(App::loadedFormCount(), 0);
}

}  // namespace
