// The position bar moves the song: a click in its trough, a drag of its
// thumb, the keys, the wheel and a screen reader's setting of its value seek
// through the bar's Seek command while a song is open, playing, paused or
// stopped. With no song open the bar is a plain scroll bar, as before.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <formsrt/forms/scrollbar.h>
#include <tambrel/media/mmcontrol.h>
#include <tambrel/media/wavedevice.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;
using tambrel::media::MediaButton;
using tambrel::media::TimeFormat;

namespace {

const QString kSong = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";

class PositionBar : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.shown()); }

    QScrollBar* bar() { return static_cast<QScrollBar*>(p.form.ui.hsbPosition->widget()); }
    tambrel::media::MMControl& device() { return *p.form.ui.MMControl1; }
    // How much of the song lies before the device's position.
    double played() {
        const auto& wave = device().transport().device();
        return double(wave.position(TimeFormat::Milliseconds)) / songMilliseconds();
    }
    double songMilliseconds() {
        return double(device().transport().device().length(TimeFormat::Milliseconds));
    }
    // What the style draws the bar from, as it stands.
    QStyleOptionSlider look() {
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Horizontal;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.sliderPosition = bar()->sliderPosition();
        option.pageStep = bar()->pageStep();
        return option;
    }
    QRect part(QStyle::SubControl control) {
        const QStyleOptionSlider option = look();
        return bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar());
    }
    QRect thumb() { return part(QStyle::SC_ScrollBarSlider); }
    // The point of the trough under which the thumb's centre stands for
    // `share` of the bar's range.
    QPoint troughAt(double share) {
        const QRect groove = part(QStyle::SC_ScrollBarGroove);
        const int span = groove.width() - thumb().width();
        return {groove.x() + thumb().width() / 2 + int(share * span), groove.center().y()};
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, bar()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(bar(), &event);
    }
    void playSong() {
        p.form.chooseAndPlay(kSong);
        ASSERT_TRUE(waitUntil([&] { return device().mode() == DeviceMode::Playing; }));
    }
    // Plays the song, then leaves it playing, paused or stopped.
    void songIn(DeviceMode mode) {
        playSong();
        if (mode == DeviceMode::Paused) {
            ASSERT_TRUE(device().press(MediaButton::Pause));
        } else if (mode == DeviceMode::Stopped) {
            ASSERT_TRUE(device().press(MediaButton::Stop));
        }
        ASSERT_EQ(device().mode(), mode);
    }

    PlayerWindow p;
};

class TroughClick : public PositionBar, public testing::WithParamInterface<DeviceMode> {};

TEST_P(TroughClick, MovesTheSongThereAndLeavesItAsItWas) {
    songIn(GetParam());
    QTest::mouseClick(bar(), Qt::LeftButton, {}, troughAt(0.75));
    EXPECT_NEAR(bar()->value(), 75, 1);
    EXPECT_NEAR(played(), 0.75, 0.02);
    EXPECT_EQ(device().mode(), GetParam());
    const double after = played();
    if (GetParam() == DeviceMode::Playing) {
        EXPECT_TRUE(waitUntil([&] { return played() > after; }))
            << "the song did not play on from there";
        EXPECT_EQ(device().mode(), DeviceMode::Playing);
    } else {
        formsrt::waitForEvents(std::chrono::milliseconds(300));
        EXPECT_DOUBLE_EQ(played(), after);
        EXPECT_NEAR(bar()->value(), 75, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TroughClick,
                         testing::Values(DeviceMode::Playing, DeviceMode::Paused,
                                         DeviceMode::Stopped));

TEST_F(PositionBar, KeysWheelAndScreenReadersMoveTheSong) {
    songIn(DeviceMode::Stopped);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, troughAt(0.5));
    ASSERT_NEAR(bar()->value(), 50, 1);
    bar()->setFocus();
    struct Step {
        const char* what;
        std::function<void()> act;
        int value;  // the bar's value after it; -1: above the one before
    };
    QAccessibleValueInterface* reader =
        QAccessible::queryAccessibleInterface(bar())->valueInterface();
    const Step steps[] = {
        {"Home", [&] { QTest::keyClick(bar(), Qt::Key_Home); }, 0},
        {"Right", [&] { QTest::keyClick(bar(), Qt::Key_Right); }, 1},
        {"Up", [&] { QTest::keyClick(bar(), Qt::Key_Up); }, 2},
        {"Page Up", [&] { QTest::keyClick(bar(), Qt::Key_PageUp); }, 12},
        {"Page Up", [&] { QTest::keyClick(bar(), Qt::Key_PageUp); }, 22},
        {"Page Down", [&] { QTest::keyClick(bar(), Qt::Key_PageDown); }, 12},
        {"Left", [&] { QTest::keyClick(bar(), Qt::Key_Left); }, 11},
        {"Down", [&] { QTest::keyClick(bar(), Qt::Key_Down); }, 10},
        {"End", [&] { QTest::keyClick(bar(), Qt::Key_End); }, 100},
        {"Page Down", [&] { QTest::keyClick(bar(), Qt::Key_PageDown); }, 90},
        {"screen reader", [&] { reader->setCurrentValue(40); }, 40},
        {"wheel",
         [&] {
             const QPoint at = troughAt(0.4);
             QWheelEvent wheel(at, bar()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar(), &wheel);
         },
         -1},
    };
    int before = bar()->value();
    for (const Step& step : steps) {
        step.act();
        if (step.value >= 0)
            EXPECT_EQ(bar()->value(), step.value) << step.what;
        else
            EXPECT_GT(bar()->value(), before) << step.what;
        EXPECT_NEAR(played(), bar()->value() / 100.0, 0.001) << step.what;
        before = bar()->value();
    }
}

// While the user holds the thumb, the status notices leave it where it is
// held, even when the song is moved elsewhere meanwhile (as a media key
// does); the song follows the thumb, and the notices take over again once
// it is let go.
TEST_F(PositionBar, ADraggedThumbMovesTheSongAndIsNotFoughtOver) {
    playSong();
    const QPoint grip = thumb().center();
    mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    ASSERT_TRUE(bar()->isSliderDown());
    const QPoint to = troughAt(0.5);
    for (int x = grip.x(); x < to.x(); x += 8) {
        QElapsedTimer sinceMove;
        sinceMove.start();
        mouse(QEvent::MouseMove, {x, to.y()}, Qt::LeftButton);
        // The song plays on from where the thumb put it, by no more than the
        // time since (a loaded machine's moments included).
        const double at = played();
        const double share = bar()->value() / 100.0;
        const double since = double(sinceMove.elapsed()) / double(songMilliseconds());
        EXPECT_GE(at, share - 0.01) << "at " << x;
        EXPECT_LE(at, share + since + 0.01) << "at " << x;
    }
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    const int held = bar()->value();
    EXPECT_NEAR(held, 50, 1);
    EXPECT_NEAR(played(), 0.5, 0.01);
    device().setTo(27000);  // 90 % of the song
    device().setCommand(QStringLiteral("Seek"));
    formsrt::waitForEvents(std::chrono::milliseconds(300));  // six notices
    EXPECT_EQ(bar()->value(), held) << "a status notice moved the held thumb";
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_TRUE(waitUntil([&] { return bar()->value() >= 90; }))
        << "the notices did not show the song's place again after the drag";
}

// Unloading the window destroys its controls in no set order: the bar,
// going after the button bar, still takes its last events safely.
TEST_F(PositionBar, TheWindowUnloadsWithASongOpenAndTheBarFocused) {
    playSong();
    bar()->setFocus();
    QPointer<QScrollBar> gone = bar();
    p.form.ui.MyExit->action()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

// With no song open the bar is the plain scroll bar it is, taking each
// click and key as a plain scroll bar beside it does, and the device stays
// closed.
TEST_F(PositionBar, WithNoSongOpenTheBarOnlyScrolls) {
    formsrt::Form other("frmOther");
    formsrt::ScrollBar plain(&other, "HScroll1");
    plain.setMax(100);
    auto* plainBar = static_cast<QScrollBar*>(plain.widget());
    plainBar->resize(bar()->size());
    const auto both = [&](const std::function<void(QScrollBar*)>& act) {
        act(bar());
        act(plainBar);
        EXPECT_EQ(bar()->value(), plainBar->value());
    };
    for (const bool failedOpen : {false, true}) {
        SCOPED_TRACE(failedOpen ? "after a failed open" : "before any song");
        if (failedOpen) {
            MessageWatch messages;
            p.form.chooseAndPlay(QStringLiteral("/nonexistent/song.wav"));
            ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
        }
        both([](QScrollBar* b) { b->setValue(50); });
        both([&](QScrollBar* b) { QTest::mouseClick(b, Qt::LeftButton, {}, troughAt(0.75)); });
        EXPECT_EQ(bar()->value(), 51) << "a click in the trough is one step";
        for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Left,
                                  Qt::Key_Up, Qt::Key_Down, Qt::Key_End, Qt::Key_Home})
            both([key](QScrollBar* b) { QTest::keyClick(b, key); });
        EXPECT_EQ(device().mode(), DeviceMode::NotOpen);
    }
}

}  // namespace
