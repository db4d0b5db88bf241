// The button bar: its buttons and their enabling, its commands and events,
// what it tells the user when there is nothing it can play, its keyboard
// use, its names for screen readers and its colours.
#include <tambrel/media/mmcontrol.h>
#include "focuslook.h"
#include "mediatestsupport.h"
#include "modal_answer.h"
#include "timerwakes.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMetaEnum>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include <formsrt/forms/timer.h>

using namespace tambrel::media;
using namespace tambrel::media::test;
using tambrel::test::ModalAnswer;

namespace {

// Drives a media button bar through its text commands, button clicks, keys and properties, and
// checks the mode, error, position and signals that result. A test usually writes a short tone,
// opens it the way a player does, connects lambdas that record signals into locals, then acts and
// compares. What a command or click does at once is checked straight after it, while playback,
// notices and late failures are waited for with waitUntil. Where a message box is expected, its
// answer is set up first, because the box is modal. The names below are object names in their left
// to right order on the bar.
const char* const kButtons[] = {"prevButton",  "nextButton",   "playButton",
                                "pauseButton", "backButton",   "stepButton",
                                "stopButton",  "recordButton", "ejectButton"};

// GoogleTest builds a new fixture for each test, so no test sees the mode, error or connections
// another one left on its bar.
class MMControlTest : public testing::Test {
protected:
    // The bar is shown because focus, key and layout checks need a visible widget. Its 208 pixels
    // don't divide evenly by nine buttons: 23 each makes 207, so one pixel is left over.
    MMControlTest() {
        bar.resize(208, 22);
        bar.show();
    }

    // Looks the button up by object name and gives nullptr if there is none. Only the layout test
    // checks for that, so a renamed button shows up there as a plain failure and elsewhere as a
    // null dereference.
    QToolButton* button(const char* name) { return bar.findChild<QToolButton*>(name); }

    // Opens as the player does.
    void openAsPlayer(const QString& file) {
        // With Notify off, a command that succeeds raises no done(). Tests that compare the exact
        // list of done codes rely on this, or the Open itself could add an entry.
        bar.setNotify(false);
        bar.setWait(true);
        bar.setShareable(false);
        bar.setDeviceType(QStringLiteral("WaveAudio"));
        bar.setFileName(file);
        // Open acts on the settings made above, so it comes last. It returns nothing: callers
        // learn of a failure from bar.error().
        bar.setCommand(QStringLiteral("Open"));
    }

    // Writes a mono 16-bit tone at 8000 Hz and returns its path, so frames divided by 8 gives
    // milliseconds: the default 2000 frames last 250 ms, and 16000 last two seconds.
    QString tone(const char* name, std::int64_t frames = 2000) {
        const QString file = dir.filePath(QLatin1String(name));
        writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, frames);
        return file;
    }

    // Answers the next modal message box and keeps its text.
    static ModalAnswer<QMessageBox> answerMessageBox(QString* text) {
        // The caller keeps the returned object in a local for as long as a box may appear, and
        // declares the string before it, since the callback writes through the pointer.
        return ModalAnswer<QMessageBox>([text](QMessageBox& box) {
            *text = box.text();
            // Accepting ends the modal box, which lets the click or event handling that raised it
            // carry on.
            box.accept();
        });
    }

    // Declared before the bar, so it is destroyed after it: the bar is gone before the directory
    // and the sound files in it are removed.
    QTemporaryDir dir;
    MMControl bar;
};

TEST_F(MMControlTest, NineEqualButtonsFillTheBarLeftToRight) {
    // Starting at -1 lets a first button at x = 0 pass the strict comparison; a width of -1 means
    // there is no earlier button to compare with.
    int left = -1;
    int width = -1;
    for (const char* name : kButtons) {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->x(), left) << name;
        left = b->x();
        if (width >= 0) {
            // Neighbours may differ by one pixel, because the width left over from the division
            // has to go to some of the buttons.
            EXPECT_LE(std::abs(b->width() - width), 1) << name;
        }
        width = b->width();
        EXPECT_EQ(b->height(), bar.height());
        EXPECT_FALSE(b->icon().isNull()) << name;
    }
    // QRect::right() is left + width - 1, so on a bar 208 pixels wide the last button must end at
    // 207, leaving no gap.
    EXPECT_EQ(button("ejectButton")->geometry().right(), bar.width() - 1);
    EXPECT_TRUE(button("backButton")->toolTip().contains(QLatin1String("5 seconds")));
    EXPECT_TRUE(button("stepButton")->toolTip().contains(QLatin1String("5 seconds")));
}

TEST_F(MMControlTest, ButtonsFollowTheMode) {
    struct Row {
        const char* state;
        // Moves the bar from the previous row's state into this one. The rows form one sequence
        // and can't be reordered or run alone.
        std::function<void()> reach;
        bool pauseStop;
        bool seekButtons;
    };
    // Two seconds of sound, so that the song is still playing when the Pause row is reached.
    const QString file = tone("a.wav", 16000);
    const Row rows[] = {
        {"nothing open", [] {}, false, false},
        {"open", [&] { openAsPlayer(file); }, false, true},
        {"playing", [&] { bar.setCommand(QStringLiteral("Play")); }, true, true},
        {"paused", [&] { bar.setCommand(QStringLiteral("Pause")); }, true, true},
        {"stopped", [&] { bar.setCommand(QStringLiteral("Stop")); }, false, true},
        {"closed", [&] { bar.setCommand(QStringLiteral("Close")); }, false, false},
    };
    for (const Row& row : rows) {
        row.reach();
        SCOPED_TRACE(row.state);
        EXPECT_EQ(bar.error(), 0) << bar.errorMessage().toStdString();
        // Play stays enabled even with nothing open, since pressing it is how the user finds out
        // why a file can't be played.
        EXPECT_TRUE(button("playButton")->isEnabled());
        EXPECT_EQ(button("pauseButton")->isEnabled(), row.pauseStop);
        EXPECT_EQ(button("stopButton")->isEnabled(), row.pauseStop);
        for (const char* name : {"prevButton", "nextButton", "backButton", "stepButton"})
            EXPECT_EQ(button(name)->isEnabled(), row.seekButtons) << name;
        EXPECT_FALSE(button("recordButton")->isEnabled());
        EXPECT_FALSE(button("ejectButton")->isEnabled());
    }
}

TEST_F(MMControlTest, CommandsIgnoreCaseAndUnknownOnesAreErrors) {
    openAsPlayer(tone("a.wav"));
    ASSERT_EQ(bar.error(), 0);
    bar.setCommand(QStringLiteral("PLAY"));
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    bar.setCommand(QStringLiteral("Rewind"));
    // An unknown command sets the error and names itself in the message, but leaves the running
    // play alone, as the mode check below shows.
    EXPECT_EQ(bar.error(), int(MediaError::UnknownCommand));
    EXPECT_TRUE(bar.errorMessage().contains(QLatin1String("Rewind")));
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    // Sets the target for the seek that follows. Times are in milliseconds unless changed, so 100
    // lies inside the 250 ms tone.
    bar.setTo(100);
    bar.setCommand(QStringLiteral("seek"));
    // A command that succeeds clears the error left by the one before it; here the UnknownCommand
    // from Rewind is gone.
    EXPECT_EQ(bar.error(), 0);
    bar.setCommand(QStringLiteral("close"));
    EXPECT_EQ(bar.error(), 0);
    EXPECT_EQ(bar.mode(), DeviceMode::NotOpen);
    // With no file open the length reads 0, not that of the last file.
    EXPECT_EQ(bar.length(), 0);
}

TEST_F(MMControlTest, ClickEventComesFirstAndCancelStopsTheBar) {
    openAsPlayer(tone("a.wav"));
    DeviceMode seen = DeviceMode::NotOpen;
    bool cancel = true;
    // The handler notes the mode while the click is being delivered. Finding Stopped there, even
    // for the click that goes on to play, shows that the signal precedes the action. Setting the
    // bool reference to true cancels that action.
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool& c) {
        seen = bar.mode();
        c = cancel;
    });
    button("playButton")->click();
    EXPECT_EQ(seen, DeviceMode::Stopped);
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped) << "a cancelled click acted";
    cancel = false;
    button("playButton")->click();
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    bool stopSeen = false;
    QObject::connect(&bar, &MMControl::stopClick, &bar, [&](bool&) { stopSeen = true; });
    button("stopButton")->click();
    EXPECT_TRUE(stopSeen);
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
}

// Stop halts where the song is, the status notices go on showing that place,
// Play goes on from it, and Prev goes back to the start.
TEST_F(MMControlTest, StopKeepsThePlaceAndPlayGoesOnFromIt) {
    openAsPlayer(tone("a.wav", 16000));
    bar.setUpdateInterval(20);
    std::vector<std::int32_t> positions;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar,
                     [&] { positions.push_back(bar.position()); });
    button("playButton")->click();
    ASSERT_TRUE(waitUntil([&] { return bar.position() >= 300; }));
    button("stopButton")->click();
    const std::int32_t stoppedAt = bar.position();
    EXPECT_GE(stoppedAt, 300);
    // Drops the notices sent during playback, so that the comparison below sees only those that
    // came after the stop.
    positions.clear();
    ASSERT_TRUE(waitUntil([&] { return positions.size() >= 3; }));
    // The expected vector is as long as the one received and filled with stoppedAt, so a single
    // notice with another position fails, however many arrived.
    EXPECT_EQ(positions, std::vector<std::int32_t>(positions.size(), stoppedAt));

    button("playButton")->click();
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    // Right after the click the position may not have moved yet, so equality is allowed here; the
    // wait that follows proves that the song moves on.
    EXPECT_GE(bar.position(), stoppedAt);
    ASSERT_TRUE(waitUntil([&] { return bar.position() > stoppedAt; }));
    button("stopButton")->click();
    button("prevButton")->click();
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);

    // Stopped at the end, Play starts again from the start.
    button("nextButton")->click();
    // Next has moved to the end of the song, and Stop must keep that place just as it does in the
    // middle.
    bar.setCommand(QStringLiteral("Stop"));
    EXPECT_EQ(bar.position(), bar.length());
    button("playButton")->click();
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    // stoppedAt is at least 300, so a position below it just after Play can only come from a
    // restart at the beginning.
    EXPECT_LT(bar.position(), stoppedAt);
}

// Pause toggles and stays down while paused; a cancelled click keeps the look.
TEST_F(MMControlTest, PauseTogglesAndLooksPressedWhilePaused) {
    openAsPlayer(tone("a.wav", 16000));
    bool cancel = false;
    int pauseClicks = 0;
    QObject::connect(&bar, &MMControl::pauseClick, &bar, [&](bool& c) {
        ++pauseClicks;
        c = cancel;
    });
    struct Row {
        const char* press;
        // Whether the pauseClick handler cancels this press. It matters only for the pause rows,
        // as no other signal is connected here.
        bool cancelled;
        DeviceMode mode;
    };
    const Row rows[] = {
        {"playButton", false, DeviceMode::Playing}, {"pauseButton", false, DeviceMode::Paused},
        {"pauseButton", true, DeviceMode::Paused},  {"pauseButton", false, DeviceMode::Playing},
        {"pauseButton", true, DeviceMode::Playing}, {"pauseButton", false, DeviceMode::Paused},
        {"stopButton", false, DeviceMode::Stopped},
    };
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << step++ << ": " << row.press);
        cancel = row.cancelled;
        button(row.press)->click();
        EXPECT_EQ(bar.error(), 0) << bar.errorMessage().toStdString();
        EXPECT_EQ(bar.mode(), row.mode);
        // A checkable Qt button flips its own checked state on a click before the handlers run.
        // After a cancelled click the bar must therefore set the look back to match the mode,
        // which this check covers in both directions.
        EXPECT_EQ(button("pauseButton")->isChecked(), row.mode == DeviceMode::Paused);
    }
    // Five of the seven rows press Pause, and the two cancelled ones count too, because the signal
    // is raised before the cancelling takes effect.
    EXPECT_EQ(pauseClicks, 5);
    // The command only pauses.
    bar.setCommand(QStringLiteral("Play"));
    bar.setCommand(QStringLiteral("Pause"));
    // A second Pause command leaves the song paused, where a second press of the button would
    // resume it.
    bar.setCommand(QStringLiteral("Pause"));
    EXPECT_EQ(bar.mode(), DeviceMode::Paused);
    EXPECT_TRUE(button("pauseButton")->isChecked());
}

// Left and Right (Home and End) move among the enabled buttons; Space and
// Enter press the focused one through its click event. A button disabled
// under the focus hands it to Play.
TEST_F(MMControlTest, KeysMoveAmongEnabledButtonsAndPressThem) {
    openAsPlayer(tone("a.wav", 16000));
    // Qt gives keyboard focus only within an active window, so focus checks made before activation
    // would be unreliable.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    int clicks = 0;
    for (auto click : {&MMControl::playClick, &MMControl::pauseClick, &MMControl::stopClick})
        QObject::connect(&bar, click, &bar, [&](bool&) { ++clicks; });
    struct Row {
        Qt::Key key;
        const char* focused;
        DeviceMode mode;
        // Running total of the play, pause and stop clicks together, not the number for this row.
        int clicks;
    };
    // Neither end wraps round: Left on the first button and Right on the last enabled one stay
    // put. End lands on Stop while playing, because Record and Eject are disabled. Once Space on
    // Stop has ended the play, Stop is disabled too, so focus falls to Play and the next End
    // reaches only Step.
    const Row rows[] = {
        {Qt::Key_Left, "prevButton", DeviceMode::Stopped, 0},
        {Qt::Key_Right, "nextButton", DeviceMode::Stopped, 0},
        {Qt::Key_Right, "playButton", DeviceMode::Stopped, 0},
        {Qt::Key_Space, "playButton", DeviceMode::Playing, 1},
        {Qt::Key_Right, "pauseButton", DeviceMode::Playing, 1},
        {Qt::Key_Return, "pauseButton", DeviceMode::Paused, 2},
        {Qt::Key_Enter, "pauseButton", DeviceMode::Playing, 3},
        {Qt::Key_End, "stopButton", DeviceMode::Playing, 3},
        {Qt::Key_Right, "stopButton", DeviceMode::Playing, 3},
        {Qt::Key_Space, "playButton", DeviceMode::Stopped, 4},
        {Qt::Key_End, "stepButton", DeviceMode::Stopped, 4},
        {Qt::Key_Home, "prevButton", DeviceMode::Stopped, 4},
    };
    button("prevButton")->setFocus(Qt::TabFocusReason);
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << step++);
        // The key goes to whichever widget has the focus at that moment, as real typing would, so
        // each row depends on where the row before left it.
        QTest::keyClick(QApplication::focusWidget(), row.key);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), row.focused);
        EXPECT_EQ(bar.mode(), row.mode);
        EXPECT_EQ(clicks, row.clicks);
    }
}

// The focused button is framed in the palette's highlight colour.
TEST_F(MMControlTest, FocusedButtonIsFramedInTheHighlightColour) {
    openAsPlayer(tone("a.wav"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    for (const char* name : {"prevButton", "playButton"}) {
        SCOPED_TRACE(name);
        QToolButton* b = button(name);
        // Parks the focus on a button not under test, so that the picture taken next shows the
        // button without its frame.
        button("stepButton")->setFocus(Qt::TabFocusReason);
        const QImage unfocused = b->grab().toImage();
        const int before = tambrel::test::highlightPixels(*b);
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b->hasFocus());
        EXPECT_NE(b->grab().toImage(), unfocused);
        // The gain must exceed the button's width in pixels, so a single line along the top or
        // bottom edge would not pass for a frame.
        EXPECT_GT(tambrel::test::highlightPixels(*b), before + b->width());
        button("stepButton")->setFocus(Qt::TabFocusReason);
        // Once the focus has left, the picture must equal the first one exactly, with no trace of
        // the frame.
        EXPECT_EQ(b->grab().toImage(), unfocused);
    }
}

TEST_F(MMControlTest, PressGoesThroughTheClickEventAndSkipsDisabledButtons) {
    openAsPlayer(tone("a.wav", 16000));
    std::vector<std::string> clicks;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) { clicks.push_back("play"); });
    QObject::connect(&bar, &MMControl::stopClick, &bar, [&](bool&) { clicks.push_back("stop"); });
    QObject::connect(&bar, &MMControl::recordClick, &bar,
                     [&](bool&) { clicks.push_back("record"); });
    EXPECT_TRUE(bar.press(MediaButton::Play));
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    EXPECT_FALSE(bar.press(MediaButton::Record));
    EXPECT_TRUE(bar.press(MediaButton::Stop));
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
    // Stop is disabled once the song has stopped, so a second press returns false and raises no
    // signal; the list below would otherwise hold a second "stop".
    EXPECT_FALSE(bar.press(MediaButton::Stop));
    EXPECT_EQ(clicks, (std::vector<std::string>{"play", "stop"}));
}

// What a screen reader reads for each button.
TEST_F(MMControlTest, ButtonsHaveAccessibleNamesAndDescriptions) {
    const std::pair<const char*, const char*> names[] = {
        {"prevButton", "Previous"}, {"nextButton", "Next"},     {"playButton", "Play"},
        {"pauseButton", "Pause"},   {"backButton", "Back"},     {"stepButton", "Step"},
        {"stopButton", "Stop"},     {"recordButton", "Record"}, {"ejectButton", "Eject"},
    };
    QStringList descriptions;
    for (const auto& [object, name] : names) {
        SCOPED_TRACE(object);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button(object));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QLatin1String(name));
        const QString description = a->text(QAccessible::Description);
        EXPECT_FALSE(description.isEmpty());
        // Descriptions must differ from one another, so that each tells the listener something
        // about its own button.
        EXPECT_FALSE(descriptions.contains(description));
        descriptions << description;
    }
    QAccessibleInterface* pause = QAccessible::queryAccessibleInterface(button("pauseButton"));
    // Being checkable is what lets a screen reader announce whether Pause is held down.
    EXPECT_TRUE(pause->state().checkable);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bar)->text(QAccessible::Name),
              "Media controls");
}

// The glyphs follow the palette's button text, so a dark theme keeps them
// legible; greyed ones take its disabled button text.
TEST_F(MMControlTest, GlyphsTakeThePalettesButtonTextColour) {
    struct Row {
        const char* theme;
        bool desktop;  // the whole application's palette, else the bar's own
        QColor button, text, greyed;
    };
    // The desktop case has to come first: once a widget has been given colours of its own, Qt no
    // longer replaces them with the application's.
    const Row rows[] = {
        {"dark desktop", true, QColor(0x2a, 0x2a, 0x2e), QColor(0xf0, 0xf0, 0xf0),
         QColor(0x80, 0x80, 0x88)},
        {"light bar", false, QColor(0xef, 0xef, 0xef), QColor(0x10, 0x10, 0x40),
         QColor(0xa0, 0xa0, 0xa0)},
    };
    // The application palette outlives this test, so it is saved here and put back at the end for
    // the tests that run after it in the same process.
    const QPalette desktop = QApplication::palette();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.theme);
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, row.button);
        palette.setColor(QPalette::ButtonText, row.text);
        // Must follow the line above, because setColor without a group writes the colour into all
        // groups, Disabled included.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, row.greyed);
        if (row.desktop)
            QApplication::setPalette(palette);
        else
            bar.setPalette(palette);
        // Lets the bar handle the palette change before its icons are read.
        QApplication::processEvents();
        for (const auto& [name, mode, ink] :
             {std::tuple("playButton", QIcon::Normal, row.text),
              std::tuple("pauseButton", QIcon::Disabled, row.greyed)}) {
            const QImage glyph = button(name)->icon().pixmap(16, mode).toImage();
            int opaque = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const QColor pixel = glyph.pixelColor(x, y);
                    // Only fully opaque pixels carry the pure ink colour; the smoothed edges of a
                    // glyph are partly transparent and are skipped.
                    if (pixel.alpha() == 255) {
                        ++opaque;
                        EXPECT_EQ(pixel.rgb(), ink.rgb()) << name << " at " << x << ", " << y;
                    }
                }
            }
            // Without a least number of opaque pixels, an empty glyph would pass, as the loop
            // would have compared nothing.
            EXPECT_GT(opaque, 20) << name;
        }
    }
    QApplication::setPalette(desktop);
}

// The player's whole use: open, play, status reaction, done at the end, close.
TEST_F(MMControlTest, PlaysToTheEndWithStatusUpdatesAndDone) {
    // 4000 frames at 8000 Hz last 500 ms, the length and end position expected below.
    openAsPlayer(tone("a.wav", 4000));
    ASSERT_EQ(bar.error(), 0) << bar.errorMessage().toStdString();
    std::int32_t lengthAtPlay = -1;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) {
        // Set inside the click handler, as a host may do, and so before the play it announces has
        // begun.
        bar.setUpdateInterval(50);
        lengthAtPlay = bar.length();
    });
    std::vector<std::int32_t> positions;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar, [&] {
        bar.setTimeFormat(0);
        positions.push_back(bar.position());
        EXPECT_EQ(bar.length(), 500);
    });
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });

    button("playButton")->click();
    EXPECT_EQ(lengthAtPlay, 500);
    ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
    // The end of a play raises done() even though openAsPlayer turned Notify off, and raises it
    // once.
    EXPECT_EQ(done, std::vector<int>{MMControl::Successful});
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
    // The song stays at its end instead of returning to 0.
    EXPECT_EQ(bar.position(), 500);
    ASSERT_GE(positions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.back(), 0);

    // Updates go on while the file is open, and end with it.
    const std::size_t before = positions.size();
    ASSERT_TRUE(waitUntil([&] { return positions.size() > before + 2; }));
    bar.setCommand(QStringLiteral("close"));
    const std::size_t atClose = positions.size();
    // The condition is never true, so this simply runs the event loop for 300 ms, time for about
    // six notices at 50 ms if they were still being sent.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(positions.size(), atClose);
}

// While a timer of the run time ticks at its resolution (a control's
// animation), the status notices come in its wake-ups; otherwise in wake-ups
// of their own.
TEST_F(MMControlTest, StatusNoticesRideTheTicksOfAnAnimation) {
    openAsPlayer(tone("a.wav"));
    TimerWakes wakes;
    formsrt::Timer frames(QStringLiteral("tmrScroll"));
    std::vector<Wake> ticks;
    QObject::connect(&frames, &formsrt::Timer::tick, &frames,
                     [&] { ticks.push_back(wakes.now()); });
    std::vector<Wake> notices;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar, [&] { notices.push_back(wakes.now()); });
    // Goes through the change both ways, so the notices have to leave the animation's wake-ups
    // when it ends and join them again when it returns.
    for (const bool animating : {true, false, true}) {
        frames.setInterval(animating ? 1 : 0);
        bar.setUpdateInterval(50);
        // Drops notices from the round before, which were sent under the other setting.
        notices.clear();
        ASSERT_TRUE(waitUntil([&] { return notices.size() >= 4; }));
        for (const Wake& notice : notices) {
            EXPECT_NE(notice.number, 0);
            // Tests both directions at once: while animating, each notice must share a wake-up
            // with a tick, and otherwise none may.
            EXPECT_EQ(std::find(ticks.begin(), ticks.end(), notice) != ticks.end(), animating);
        }
    }
}

TEST_F(MMControlTest, NoUpdatesWithIntervalZero) {
    openAsPlayer(tone("a.wav"));
    bar.setUpdateInterval(0);
    int updates = 0;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar, [&] { ++updates; });
    bool ended = false;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int) { ended = true; });
    bar.setCommand(QStringLiteral("Play"));
    // Waits for the song to finish, so the count of zero covers a whole play and not just its
    // first moments.
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(updates, 0);
}

// A file that cannot play is told to the user when Play is pressed, and
// done() lets the host take its display down.
TEST_F(MMControlTest, PlayWithAFailedOpenShowsWhyAndRaisesDone) {
    const QString file = dir.filePath(QStringLiteral("notes.wav"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not sounds, only words written into a file");
    }
    // The failed open is reported through the error, its message and the tooltip alone. No answer
    // for a message box is set up yet, so a box shown at this point would wait for the user.
    openAsPlayer(file);
    EXPECT_EQ(bar.error(), int(MediaError::NotWave));
    EXPECT_TRUE(bar.errorMessage().contains(file));
    EXPECT_TRUE(bar.toolTip().contains(file));

    bool clicked = false;
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) { clicked = true; });
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    QString shown;
    const auto answer = answerMessageBox(&shown);
    button("playButton")->click();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("not a WAV file"))) << shown.toStdString();
    // No wait is needed: the click returns after the box has been closed, and done() has been
    // raised by then.
    EXPECT_EQ(done, std::vector<int>{MMControl::Failure});
}

// The output opens with the play, so a missing one is told when Play is
// pressed. SDL picks its driver once per process: this runs in its own.
TEST_F(MMControlTest, PlayWithNoOutputShowsWhyAndRaisesDone) {
    // The lambda reports by its return value: nullptr for success, otherwise the text of what went
    // wrong.
    expectInFreshProcess(
        [&]() -> const char* {
            const QString file = tone("a.wav");
            const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
            openAsPlayer(file);
            // Opening the file must succeed even with no usable driver, or the failure checked
            // later would not be that of the output.
            if (bar.error() != 0)
                return "the file did not open";
            std::vector<int> done;
            QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
            QString shown;
            const auto answer = answerMessageBox(&shown);
            button("playButton")->click();
            // The output opens on a thread of its own; its failure comes later.
            waitUntil([&] { return !done.empty(); });
            qputenv("SDL_AUDIODRIVER", driver);
            if (bar.error() != int(MediaError::NoOutput))
                return "the play did not fail for want of an output";
            if (!shown.contains(file) || !shown.contains(QLatin1String("No audio output")))
                return "the message does not name the file and the reason";
            if (done != std::vector<int>{MMControl::Failure})
                return "done() was not raised with Failure";
            // Pause being disabled shows that the buttons have followed the mode after the late
            // failure.
            if (bar.mode() != DeviceMode::Stopped || button("pauseButton")->isEnabled())
                return "the bar is not stopped";
            return nullptr;
        },
        dir);
}

TEST_F(MMControlTest, PlayWithNothingChosenOnlyRaisesItsEvents) {
    bool clicked = false;
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) { clicked = true; });
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    // No file was ever named, so there is nothing to explain to the user: the play still fails,
    // but without a message box.
    button("playButton")->click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(done, std::vector<int>{MMControl::Failure});
}

TEST_F(MMControlTest, FileCutShortWhilePlayingStopsAndReports) {
    const QString file = tone("a.wav", 16000);
    openAsPlayer(file);
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    QString shown;
    // Has to stay alive through the wait below, as the failure comes during playback and its box
    // appears while events are being handled there.
    const auto answer = answerMessageBox(&shown);
    bar.setCommand(QStringLiteral("Play"));
    // The tone holds 16000 frames of two bytes, 32000 bytes of sound, so cutting the file to 2000
    // bytes leaves the player short of data well before the end.
    ASSERT_TRUE(QFile::resize(file, 2000));
    ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<int>{MMControl::Failure});
    EXPECT_EQ(bar.error(), int(MediaError::ReadFailed));
    EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
}

TEST_F(MMControlTest, OpenWhilePlayingEndsThatPlayAndReplacesTheFile) {
    openAsPlayer(tone("a.wav", 16000));
    bar.setCommand(QStringLiteral("Play"));
    // Connected after Play, so the list holds only what the second open causes.
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    openAsPlayer(tone("b.wav", 800));
    // The old play's Aborted is raised within the open itself, before it returns. The open adds no
    // code of its own, since Notify is off.
    EXPECT_EQ(done, std::vector<int>{MMControl::Aborted});
    EXPECT_EQ(bar.error(), 0);
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
    EXPECT_EQ(bar.length(), 100);
}

// The name given holds for the file open; the next Open names its stream
// by its file again.
TEST_F(MMControlTest, StreamNameHoldsUntilTheNextOpen) {
    openAsPlayer(tone("a.wav"));
    bar.setStreamName(QStringLiteral("A Title"));
    EXPECT_EQ(bar.transport().device().streamName(), "A Title");
    openAsPlayer(tone("b.wav"));
    // The default name is the file's name without directory or extension: "b" for b.wav.
    EXPECT_EQ(bar.transport().device().streamName(), "b");
}

TEST_F(MMControlTest, TimeFormatsAndNotify) {
    openAsPlayer(tone("a.wav", 4000));
    bar.setTimeFormat(1);
    // Format 1 counts frames, so the length is the 4000 written; format 0 below gives the same
    // song as 500 ms.
    EXPECT_EQ(bar.length(), 4000);
    bar.setTimeFormat(7);
    EXPECT_EQ(bar.error(), int(MediaError::BadTimeFormat));
    // A rejected format leaves the one in force unchanged, so lengths and positions keep their
    // unit.
    EXPECT_EQ(bar.timeFormat(), 1);
    bar.setTimeFormat(0);
    EXPECT_EQ(bar.length(), 500);

    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    bar.setCommand(QStringLiteral("Step"));
    EXPECT_TRUE(done.empty()) << "done without Notify";
    bar.setNotify(true);
    bar.setCommand(QStringLiteral("Prev"));
    bar.setCommand(QStringLiteral("Bogus"));
    // Notify stays on over both commands, so each adds its own code in order: Prev succeeds and
    // the unknown command fails. The Step sent before it was turned on adds nothing.
    EXPECT_EQ(done, (std::vector<int>{MMControl::Successful, MMControl::Failure}));
}

// A host reaches the bar's settings and its notify codes by name; what it
// writes is what the accessors read, and opening by name opens the file.
TEST_F(MMControlTest, PropertiesByNameAreTheAccessors) {
    const QString file = tone("named.wav", 8000);
    // QObject::setProperty returns false for a name the class doesn't declare, and stores it as a
    // dynamic property instead. Checking each result catches a property that was renamed or lost.
    EXPECT_TRUE(bar.setProperty("notify", false));
    EXPECT_TRUE(bar.setProperty("wait", true));
    EXPECT_TRUE(bar.setProperty("shareable", false));
    EXPECT_TRUE(bar.setProperty("deviceType", QStringLiteral("WaveAudio")));
    EXPECT_TRUE(bar.setProperty("fileName", file));
    EXPECT_TRUE(bar.setProperty("updateInterval", 250));
    EXPECT_TRUE(bar.setProperty("timeFormat", 0));
    EXPECT_FALSE(bar.notify());
    EXPECT_TRUE(bar.wait());
    EXPECT_EQ(bar.deviceType(), QStringLiteral("WaveAudio"));
    EXPECT_EQ(bar.fileName(), file);
    EXPECT_EQ(bar.updateInterval(), 250);

    bar.setCommand(QStringLiteral("Open"));
    EXPECT_EQ(bar.property("length").toInt(), 1000);  // 8000 frames at 8000 Hz, in ms
    EXPECT_EQ(bar.property("position").toInt(), 0);
    // Looks the code up by its text through Qt's meta-object system, which works only while the
    // enum stays registered there.
    EXPECT_EQ(QMetaEnum::fromType<MMControl::NotifyCode>().keyToValue("Failure"),
              MMControl::Failure);
}

}  // namespace
