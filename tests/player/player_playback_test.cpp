// While a song plays: the browser frame and its page, the marquee, the
// duration and elapsed time, the position bar; and halting again.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <tambrel/browser/webbrowser.h>
#include <zykScroller/ids.h>
#include "playerwindow.h"
#include "timerwakes.h"

using namespace tambrel::test;
using formsrt::Variant;
using tambrel::media::DeviceMode;
namespace zd = zyk::ids::dispid;

namespace {

// Plays silent songs of known length in a real window and checks what the display shows at each
// stage. The fixture writes a song, opens the window and chooses the song before each test, so the
// bar starts out stopped with a file open; play() then clicks the Play button and waits for the
// device. Tests that need an exact position pause first and then seek, and changes that arrive
// through events are polled with waitUntil rather than read at once.
class PlayerPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        song = dir.path() + "/Long Song.wav";
        // 207000 ms is 207 s, or 3 min 27 s, which the captions show as 03:27.
        ASSERT_TRUE(writeSilence(song, 207000));
        ASSERT_TRUE(p.shown());
        ASSERT_TRUE(chooseSong(p.form, song).shown);
        ASSERT_EQ(p.form.ui.MMControl1->length(), 207000);
    }
    // Returns void because the ASSERT macros need that. It waits because the device may reach
    // Playing only after the click has been handled.
    void play() {
        QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    }
    // lblScroll1 must not be null here. isVisible() is also false while a parent widget is hidden,
    // so true means the marquee and its parents are all shown.
    bool marqueeShown() { return p.form.ui.lblScroll1->control()->widget()->isVisible(); }

    // Declared before the window and so destroyed after it: the bar is gone by the time the folder
    // and the song in it are removed.
    QTemporaryDir dir;
    QString song;
    PlayerWindow p;
};

TEST_F(PlayerPlayback, PlayShowsTheFrameThePageTheMarqueeAndTheDuration) {
    auto& f = p.form;
    ASSERT_NE(f.ui.lblScroll1, nullptr);
    play();
    EXPECT_TRUE(f.ui.Picture1->widget()->isVisible());
    EXPECT_TRUE(f.ui.WebBrowser1->isVisible());
    EXPECT_EQ(f.PicPath, formsrt::App::path() + "/ondulet.html");
    EXPECT_EQ(f.ui.WebBrowser1->locationUrl(), QUrl::fromLocalFile(f.PicPath));
    EXPECT_TRUE(waitUntil([&] { return f.ui.WebBrowser1->isAnimating(); }));
    EXPECT_EQ(f.ui.lblSongsDuration->caption(), " Duration:  03:27");
    EXPECT_TRUE(f.ui.lblSongsDuration->visible());
    EXPECT_TRUE(f.ui.lblTimeRun->visible());
    EXPECT_EQ(f.ui.MMControl1->updateInterval(), 50);
    EXPECT_FALSE(f.ui.lblTitle->widget()->isVisible());

    EXPECT_TRUE(marqueeShown());
    EXPECT_TRUE(f.ui.lblScroll1->property(zd::kScrolling).toBool());
    EXPECT_EQ(f.ui.lblScroll1->property(zd::kText).toString(), "Long Song");
    // The title moves: two looks of the marquee a while apart differ.
    const QImage first = f.ui.lblScroll1->control()->widget()->grab().toImage();
    // Holds the latest grab; the wait ends at the first one that differs from the starting
    // picture, or fails after waitUntil's default 20 seconds.
    QImage later = first;
    EXPECT_TRUE(waitUntil([&] {
        later = f.ui.lblScroll1->control()->widget()->grab().toImage();
        return later != first;
    }));
}

TEST_F(PlayerPlayback, StatusShowsElapsedTimeAndPercentPlayed) {
    auto& f = p.form;
    play();
    // Before the first status notification the time stands alone.
    EXPECT_EQ(f.ui.lblTimeRun->caption(), "00:00");
    // While paused, the position stays where the seek puts it; a playing song could move on past
    // 65000 before it is read.
    QTest::mouseClick(barButton(f, "pauseButton"), Qt::LeftButton);
    f.ui.MMControl1->setTo(65000);
    f.ui.MMControl1->setCommand("Seek");
    ASSERT_EQ(f.ui.MMControl1->position(), 65000);
    // Paused, the status notices keep coming while the file is open.
    ASSERT_TRUE(waitUntil([&] { return f.ui.lblTimeRun->caption() == "Elapsed Time  01:05"; }))
        << f.ui.lblTimeRun->caption().toStdString();
    EXPECT_EQ(f.ui.hsbPosition->value(), 31);  // 65000 / 207000 = 31.4 %
    EXPECT_EQ(f.ui.MMControl1->timeFormat(), 0);

    f.ui.MMControl1->setTo(207000);
    f.ui.MMControl1->setCommand("Seek");
    ASSERT_TRUE(waitUntil([&] { return f.ui.hsbPosition->value() == 100; }));
    EXPECT_EQ(f.ui.lblTimeRun->caption(), "Elapsed Time  03:27");
}

// The status notices go on after Stop and keep showing where the song
// stopped; Play goes on from there.
TEST_F(PlayerPlayback, StopTakesTheDisplayDownAndKeepsCaptionsAndBar) {
    auto& f = p.form;
    play();
    ASSERT_TRUE(waitUntil([&] { return f.ui.lblTimeRun->caption().startsWith("Elapsed Time  "); }));
    QTest::mouseClick(barButton(f, "pauseButton"), Qt::LeftButton);
    // 103500 is half of 207000, so the bar must read 50.
    f.ui.MMControl1->setTo(103500);
    f.ui.MMControl1->setCommand("Seek");
    ASSERT_TRUE(waitUntil([&] { return f.ui.hsbPosition->value() == 50; }));
    const QString elapsed = f.ui.lblTimeRun->caption();
    // 103.5 s is shown as 104 s, or 1 min 44 s: the half second is rounded up, where cutting it
    // off would give 01:43.
    EXPECT_EQ(elapsed, "Elapsed Time  01:44");

    QTest::mouseClick(barButton(f, "stopButton"), Qt::LeftButton);
    int notices = 0;
    QObject::connect(f.ui.MMControl1, &tambrel::media::MMControl::statusUpdate, [&] { ++notices; });
    // Three notices after the click give the status handler its chance to change the captions and
    // the bar before they are checked.
    ASSERT_TRUE(waitUntil([&] { return notices >= 3; }));
    EXPECT_FALSE(f.ui.Picture1->widget()->isVisible());
    EXPECT_FALSE(f.ui.Picture1->inner()->control("WebBrowser1")->visible());
    EXPECT_FALSE(marqueeShown());
    EXPECT_FALSE(f.ui.lblScroll1->property(zd::kScrolling).toBool());
    EXPECT_TRUE(f.ui.lblTitle->widget()->isVisible());
    EXPECT_EQ(f.ui.lblTitle->caption(), "Long Song");
    EXPECT_EQ(f.ui.lblSongsDuration->caption(), " Duration:  03:27");
    EXPECT_TRUE(f.ui.lblSongsDuration->visible());
    EXPECT_EQ(f.ui.lblTimeRun->caption(), elapsed);
    EXPECT_EQ(f.ui.hsbPosition->value(), 50);
    EXPECT_EQ(f.ui.WebBrowser1->locationUrl(), QUrl::fromLocalFile(f.PicPath));

    play();
    // Compared with "at least" because the song may have moved on since Playing was reached; a
    // restart from the beginning would read far lower.
    EXPECT_GE(f.ui.MMControl1->position(), 103500);
    EXPECT_TRUE(marqueeShown());
}

// Pause pressed again plays on; the play display stays up throughout.
TEST_F(PlayerPlayback, PauseTogglesAndTheDisplayStays) {
    auto& f = p.form;
    play();
    QToolButton* pause = barButton(f, "pauseButton");
    QTest::mouseClick(pause, Qt::LeftButton);
    // Read without a wait: mouseClick returns after the click is handled, and the pause has to
    // take effect within that.
    EXPECT_EQ(f.ui.MMControl1->mode(), DeviceMode::Paused);
    EXPECT_TRUE(pause->isChecked());
    const std::int32_t pausedAt = f.ui.MMControl1->position();
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_EQ(f.ui.MMControl1->mode(), DeviceMode::Playing);
    EXPECT_FALSE(pause->isChecked());
    ASSERT_TRUE(waitUntil([&] { return f.ui.MMControl1->position() > pausedAt; }));
    EXPECT_TRUE(marqueeShown());
    EXPECT_TRUE(f.ui.Picture1->widget()->isVisible());
    EXPECT_FALSE(f.ui.lblTitle->widget()->isVisible());
}

// Paused, the marquee scrolls on and wakes the player once a tick; the
// status notices and the page's frames come in those wake-ups, nothing wakes
// on its own, and the notices keep their rate. After Stop the notices wake
// on their own again.
TEST_F(PlayerPlayback, PausedOnlyTheMarqueesTicksWakeThePlayer) {
    auto& f = p.form;
    play();
    ASSERT_TRUE(waitUntil([&] { return f.ui.WebBrowser1->isAnimating(); }));
    QTest::mouseClick(barButton(f, "pauseButton"), Qt::LeftButton);
    ASSERT_EQ(f.ui.MMControl1->mode(), DeviceMode::Paused);
    ASSERT_TRUE(f.ui.WebBrowser1->isAnimating());
    // What the click itself set off is over by then.
    QTest::qWait(100);
    std::vector<Wake> notices;
    const QObject* marquee = nullptr;
    {
        TimerWakes wakes;
        const auto connection =
            QObject::connect(f.ui.MMControl1, &tambrel::media::MMControl::statusUpdate,
                             [&] { notices.push_back(wakes.now()); });
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(waitUntil([&] { return notices.size() >= 12; }));
        const qint64 elapsed = clock.elapsed();
        QObject::disconnect(connection);
        ASSERT_EQ(wakes.byTimer().size(), 1u) << "timers of their own woke the player";
        marquee = wakes.byTimer().begin()->first;
        for (const Wake& notice : notices)
            EXPECT_EQ(notice.timer, marquee);
        // Never sooner than every 50 ms: eleven intervals from the first
        // notice's due time, which may lie up to a tick (16 ms) before the
        // clock started, the first notice then coming on the next tick.
        EXPECT_GE(elapsed, 11 * 50 - 16 - 1);
    }
    QTest::mouseClick(barButton(f, "stopButton"), Qt::LeftButton);
    ASSERT_FALSE(f.ui.lblScroll1->property(zd::kScrolling).toBool());
    TimerWakes wakes;
    notices.clear();
    QObject::connect(f.ui.MMControl1, &tambrel::media::MMControl::statusUpdate,
                     [&] { notices.push_back(wakes.now()); });
    ASSERT_TRUE(waitUntil([&] { return notices.size() >= 3; }));
    for (const Wake& notice : notices) {
        EXPECT_NE(notice.number, 0) << "a notice outside a timer's wake-up";
        EXPECT_NE(notice.timer, marquee);
    }
}

// Nothing presses Stop here. A 300 ms song replaces the fixture's long one so that its end comes
// soon, and the title label coming back is the sign that the window noticed the end.
TEST_F(PlayerPlayback, SongPlayedToItsEndTakesTheDisplayDown) {
    auto& f = p.form;
    const QString shortSong = dir.path() + "/short.wav";
    ASSERT_TRUE(writeSilence(shortSong, 300));
    ASSERT_TRUE(chooseSong(f, shortSong).shown);
    play();
    EXPECT_TRUE(marqueeShown());
    ASSERT_TRUE(waitUntil([&] { return f.ui.lblTitle->widget()->isVisible(); }));
    EXPECT_FALSE(marqueeShown());
    EXPECT_FALSE(f.ui.Picture1->widget()->isVisible());
}

// The bar tells why; the display comes down as at the end.
TEST_F(PlayerPlayback, SongFailingWhileItPlaysTakesTheDisplayDown) {
    auto& f = p.form;
    MessageWatch messages;
    play();
    EXPECT_TRUE(marqueeShown());
    // Cuts the file to 4000 bytes while the device is playing it, far less than 207 s of sound, so
    // playback fails before the song's end.
    ASSERT_TRUE(QFile::resize(song, 4000));
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    // Waited for separately from the message, so the test does not depend on which of the two
    // comes first.
    ASSERT_TRUE(waitUntil([&] { return f.ui.lblTitle->widget()->isVisible(); }));
    EXPECT_FALSE(marqueeShown());
    EXPECT_FALSE(f.ui.Picture1->widget()->isVisible());
}

// A new song chosen while one plays replaces the file and the title behind
// the marquee; the marquee keeps the old title until the next Play.
TEST_F(PlayerPlayback, ChoosingASongWhileOnePlaysKeepsTheMarqueeUntilPlay) {
    auto& f = p.form;
    play();
    const QString next = dir.path() + "/Next Song.wav";
    ASSERT_TRUE(writeSilence(next, 1000));
    ASSERT_TRUE(chooseSong(f, next).shown);
    // Lets pending events run, so that a late change to the marquee or the title label would show
    // up in the checks below.
    formsrt::doEvents();
    EXPECT_EQ(f.ui.MMControl1->fileName(), next);
    EXPECT_EQ(f.ui.MMControl1->length(), 1000);
    EXPECT_EQ(f.ui.lblTitle->caption(), "Next Song");
    EXPECT_FALSE(f.ui.lblTitle->widget()->isVisible());
    EXPECT_TRUE(marqueeShown());
    EXPECT_EQ(f.ui.lblScroll1->property(zd::kText).toString(), "Long Song");
    EXPECT_TRUE(f.ui.Picture1->widget()->isVisible());

    play();
    EXPECT_EQ(f.ui.lblScroll1->property(zd::kText).toString(), "Next Song");
}

// The command and the mode are read inside the unloading signal, while the bar still exists. Exit
// must have sent Close before that point, so the device already reads NotOpen although the song
// was playing.
TEST_F(PlayerPlayback, ExitSendsCloseThenUnloads) {
    auto& f = p.form;
    play();
    QString commandAtUnload;
    // Starts at a value other than the expected one, so the check fails if the signal never
    // arrives.
    DeviceMode modeAtUnload = DeviceMode::Playing;
    QObject::connect(&f, &formsrt::Form::unloading, [&](bool&) {
        commandAtUnload = f.ui.MMControl1->command();
        modeAtUnload = f.ui.MMControl1->mode();
    });
    f.ui.MyExit->action()->trigger();
    EXPECT_EQ(commandAtUnload.toLower(), "close");
    EXPECT_EQ(modeAtUnload, DeviceMode::NotOpen);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.window()->isVisible());
}

// Play is not pressed, so the device is Stopped with the song from SetUp, and the last command is
// still the Open sent when that song was chosen. Closing the window must reach unloading without a
// further command.
TEST_F(PlayerPlayback, CloseBoxSendsNoClose) {
    auto& f = p.form;
    QString commandAtUnload;
    DeviceMode modeAtUnload = DeviceMode::NotOpen;
    QObject::connect(&f, &formsrt::Form::unloading, [&](bool&) {
        commandAtUnload = f.ui.MMControl1->command();
        modeAtUnload = f.ui.MMControl1->mode();
    });
    f.window()->close();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(commandAtUnload.toLower(), "open");
    EXPECT_EQ(modeAtUnload, DeviceMode::Stopped);
    EXPECT_EQ(f.ui.MMControl1, nullptr);  // the bar went with the window
}

}  // namespace
