// The credits window: centring, the effect on activation, closing on a click
// or a key and the closing animation's steps; what screen readers read of it.

#include "frmAboutTambrel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QRectF>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

#include <formsrt/forms/app.h>
#include <formsrt/forms/image.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/gdi/gdi.h>
#include "modtxtEffect.h"

namespace gdi = formsrt::gdi;
namespace fx = tambrel::modtxtEffect;
using tambrel::frmAboutTambrel;
using Phase = frmAboutTambrel::Phase;

namespace {

struct Step {
    Phase phase;
    std::int32_t value;
    QString caption;
};

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect's frames pass at once: every clock reading is 25 ms on.
        gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return now += 25; });
        fx::setFrameObserver([this](const fx::Frame&) { ++frames; });
        QObject::connect(&about, &frmAboutTambrel::closingStep,
                         [this](Phase phase, std::int32_t value) {
                             steps.push_back({phase, value, about.caption()});
                         });
    }
    void TearDown() override {
        about.unload();
        fx::setFrameObserver({});
        gdi::setTimeSource({});
    }
    // A clock that moves one millisecond at each reading, and events that
    // never run out, so every wait for events returns at once: a wait for a
    // frame ends by the count of readings, with no real time spent.
    void countingClock() {
        gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return ++now; });
        QObject::connect(&busy, &QTimer::timeout, [] {});
        busy.start(0);
    }
    std::vector<Step> stepsOf(Phase phase) const {
        std::vector<Step> out;
        for (const Step& s : steps) {
            if (s.phase == phase)
                out.push_back(s);
        }
        return out;
    }

    QTimer busy;
    frmAboutTambrel about;
    std::vector<Step> steps;
    int frames = 0;
};

TEST_F(AboutWindowTest, LoadsCentredAndShowsItsCredits) {
    // The place the window took on Load, before it was first shown.
    QRectF atLoad;
    QObject::connect(&about, &formsrt::Form::loading, [&] {
        atLoad = QRectF(about.left(), about.top(), about.width(), about.height());
    });
    about.show();
    EXPECT_EQ(about.caption(), "Tambrel");
    const QRectF area = formsrt::Screen::availableArea();
    EXPECT_NEAR(atLoad.left(), area.left() + (area.width() - atLoad.width()) / 2, 7.5);
    EXPECT_NEAR(atLoad.top(), area.top() + (area.height() - atLoad.height()) / 2, 7.5);
    EXPECT_EQ(about.scaleWidth(), 4680);
    EXPECT_EQ(about.scaleHeight(), 2280);
    EXPECT_TRUE(about.ui.Label4->caption().startsWith(" By:  "));
    EXPECT_TRUE(about.ui.Label5->caption().startsWith("Email:  "));
    EXPECT_TRUE(about.ui.Label6->caption().startsWith("Web Page:  "));
    EXPECT_EQ(about.ui.Label1->caption(), "Tambrel");
    EXPECT_EQ(about.ui.Label4->foreColor(), 0x000000FFu);
    EXPECT_EQ(about.ui.Picture1->height(), 15);
}

// A player whose About is never chosen lays out no credits; loading again
// after a closing keeps the controls of the first load.
TEST_F(AboutWindowTest, MakesItsControlsAtTheFirstLoadOnly) {
    EXPECT_TRUE(about.controls().empty());
    EXPECT_EQ(about.ui.Label1, nullptr);
    about.load();
    ASSERT_EQ(about.controls().size(), 6u);
    const formsrt::Label* title = about.ui.Label1;
    ASSERT_NE(title, nullptr);
    about.unload();
    about.load();
    EXPECT_EQ(about.controls().size(), 6u);
    EXPECT_EQ(about.ui.Label1, title);
}

TEST_F(AboutWindowTest, ClosingRollsUpThenSlidesUpAndRight) {
    about.show();
    const double screenWidth = formsrt::Screen::width();
    about.move(3000, 1990, about.width(), 2670);
    const double left = about.left();
    const double top = about.top();
    about.unload();

    const auto rollUp = stepsOf(Phase::RollUp);
    ASSERT_EQ(rollUp.size(), 67u);
    EXPECT_EQ(rollUp.front().value, 2630);
    EXPECT_EQ(rollUp[65].value, 30);
    EXPECT_EQ(rollUp.back().value, 15);
    for (const Step& s : rollUp)
        EXPECT_EQ(s.caption, "Tambrel");

    const auto up = stepsOf(Phase::SlideUp);
    ASSERT_EQ(up.size(), std::size_t(std::ceil(top / 50)));
    EXPECT_EQ(up.front().value, std::lround(top));
    EXPECT_EQ(up.front().caption, frmAboutTambrel::kClosingCredit);
    EXPECT_GE(up.back().value, 1);
    EXPECT_LE(up.back().value, 50);

    const auto right = stepsOf(Phase::SlideRight);
    ASSERT_EQ(right.size(), std::size_t(std::ceil((screenWidth - left) / 105)));
    EXPECT_EQ(right.front().value, std::lround(left));
    EXPECT_GT(right.back().value, screenWidth - 105 - 1);
    EXPECT_FALSE(about.isLoaded());
}

TEST_F(AboutWindowTest, EveryClosingStepWaitsAFrameForTheWindowSystem) {
    countingClock();
    std::vector<std::uint32_t> at;
    QObject::connect(&about, &frmAboutTambrel::closingStep,
                     [&](Phase, std::int32_t) { at.push_back(gdi::timeGetTime()); });
    about.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 140; }, 10000));  // the effect has run
    about.unload();
    ASSERT_GT(at.size(), 2u);
    // Each step after the first began a frame (17 ms) or more after the one
    // before.
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 17u) << "step " << i << " of " << at.size();
    EXPECT_FALSE(about.isLoaded());
}

// Activating or showing the window again while it closes starts no effect
// inside its closing: the closing ends in its own steps, and a click or Exit
// is not held up behind a run of 140 frames.
struct AgainWhileClosing {
    const char* what;
    void (*again)(frmAboutTambrel& about, formsrt::Form& other);
};

class AboutClosing : public AboutWindowTest,
                     public ::testing::WithParamInterface<AgainWhileClosing> {};

TEST_P(AboutClosing, StartsNoEffectInsideTheClosing) {
    countingClock();
    formsrt::Form other("frmOther");
    other.show();
    about.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 140; }, 10000));
    int runsWhileClosing = 0;
    fx::setFrameObserver([&](const fx::Frame& f) {
        if (about.isClosing() && f.number == 1)
            ++runsWhileClosing;
    });
    bool done = false;
    QObject::connect(&about, &frmAboutTambrel::closingStep, [&] {
        if (!done) {
            done = true;
            GetParam().again(about, other);
        }
    });
    about.unload();
    EXPECT_EQ(runsWhileClosing, 0);
    EXPECT_FALSE(about.isLoaded());
    EXPECT_FALSE(about.visible());
    other.unload();
}

INSTANTIATE_TEST_SUITE_P(
    Again, AboutClosing,
    ::testing::Values(AgainWhileClosing{"Activated",
                                        [](frmAboutTambrel& about, formsrt::Form& other) {
                                            other.window()->activateWindow();
                                            EXPECT_TRUE(
                                                QTest::qWaitForWindowActive(other.window()));
                                            about.window()->activateWindow();
                                        }},
                      AgainWhileClosing{"Shown",
                                        [](frmAboutTambrel& about, formsrt::Form& other) {
                                            other.window()->activateWindow();
                                            EXPECT_TRUE(
                                                QTest::qWaitForWindowActive(other.window()));
                                            about.show();
                                        }}),
    [](const auto& again) { return std::string(again.param.what); });

TEST_F(AboutWindowTest, NoSlideWhenAlreadyAtTheTopOrPastTheRightEdge) {
    about.show();
    about.move(formsrt::Screen::width() + 300, 0, about.width(), about.height());
    if (about.top() > 0 || about.left() < formsrt::Screen::width()) {
        GTEST_SKIP() << "the platform keeps windows on the screen";
    }
    about.unload();
    EXPECT_FALSE(stepsOf(Phase::RollUp).empty());
    EXPECT_TRUE(stepsOf(Phase::SlideUp).empty());
    EXPECT_TRUE(stepsOf(Phase::SlideRight).empty());
}

TEST_F(AboutWindowTest, ActivationRunsTheEffectAndAClickOnTheSurfaceCloses) {
    about.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 140; }, 10000));
    const QPoint away(about.surface()->width() - 3, about.surface()->height() - 3);
    QTest::mouseClick(about.surface(), Qt::LeftButton, {}, away);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about.isLoaded(); }, 10000));
    EXPECT_FALSE(stepsOf(Phase::RollUp).empty());
}

TEST_F(AboutWindowTest, AClickDuringTheEffectClosesTheWindowAndEndsTheEffect) {
    countingClock();  // the click lands inside the run, the waits take no real time
    int framesAfterClose = 0;
    fx::setFrameObserver([&](const fx::Frame& f) {
        if (!about.isLoaded())
            ++framesAfterClose;
        if (f.number == 5) {
            QMetaObject::invokeMethod(
                &about,
                [&] {
                    QTest::mouseClick(about.surface(), Qt::LeftButton, {},
                                      QPoint(about.surface()->width() - 3, 3 + 20));
                },
                Qt::QueuedConnection);
        }
    });
    about.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about.isLoaded(); }, 15000));
    EXPECT_EQ(framesAfterClose, 0);
    EXPECT_EQ(gdi::liveBrushCount(), 0);
}

// The keys that close a dialog close it as a click does: the closing
// animation runs; another key leaves it open.
struct KeyCase {
    Qt::Key key;
    bool closes;
};

class AboutKeyTest : public AboutWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(AboutKeyTest, ClosesOnTheDialogKeysAsOnAClick) {
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 140; }, 10000));
    const long height = std::lround(about.height());
    QTest::keyClick(about.window(), GetParam().key);
    if (!GetParam().closes) {
        QTest::qWait(50);
        EXPECT_TRUE(about.isLoaded());
        EXPECT_TRUE(steps.empty());
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about.isLoaded(); }, 10000));
    EXPECT_EQ(stepsOf(Phase::RollUp).size(), std::size_t((height - 15) / 40 + 1));
    EXPECT_FALSE(stepsOf(Phase::SlideRight).empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeyTest,
                         testing::Values(KeyCase{Qt::Key_Escape, true},
                                         KeyCase{Qt::Key_Return, true},
                                         KeyCase{Qt::Key_Enter, true}, KeyCase{Qt::Key_Space, true},
                                         KeyCase{Qt::Key_A, false}, KeyCase{Qt::Key_Tab, false}));

// A screen reader reads a named dialog with a named picture, not an
// unnamed filler.
TEST_F(AboutWindowTest, IsReadAsANamedDialogWithANamedPicture) {
    about.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(about.window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "About Tambrel");
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(about.ui.Image1->widget());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->text(QAccessible::Name), "Tambrel's icon");
}

}  // namespace
