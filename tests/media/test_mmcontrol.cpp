// The button bar: its buttons and their enabling, its commands and events,
// and what it tells the user when there is nothing it can play.
#include "media/mmcontrol.h"
#include "mediatestsupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

// The order is that of the buttons on the bar from left to right, which the layout test relies on.
const char* const kButtons[] = {"prevButton",  "nextButton",   "playButton",
                                "pauseButton", "backButton",   "stepButton",
                                "stopButton",  "recordButton", "ejectButton"};

class MMControlTest : public testing::Test {
protected:
    MMControlTest() {
        bar.resize(208, 22);
        bar.show();
    }

    // Finds a button by its object name and gives null when there is none. Only the layout test
    // checks for that, so the other tests need these names to exist.
    QToolButton* button(const char* name) { return bar.findChild<QToolButton*>(name); }

    // Opens as the player does.
    void openAsPlayer(const QString& file) {
        // Notify is off, so a done() seen after Play in the tests below does not depend on it. The
        // Open command comes last because it acts on the properties set before it, and its outcome
        // is left in error() for the test to check.
        bar.setNotify(false);
        bar.setWait(true);
        bar.setShareable(false);
        bar.setDeviceType(QStringLiteral("WaveAudio"));
        bar.setFileName(file);
        bar.setCommand(QStringLiteral("Open"));
    }

    // At 8000 frames a second the default 2000 frames last 250 ms. Other tests use 800 for 100 ms,
    // 4000 for 500 ms and 16000 for two seconds.
    QString tone(const char* name, std::int64_t frames = 2000) {
        const QString file = dir.filePath(QLatin1String(name));
        writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, frames);
        return file;
    }

    // Answers the next modal message box and keeps its text.
    void answerMessageBox(QString* text) {
        // Call this before the step that raises the box: a modal box holds up its caller, and only
        // a timer already running can fire inside the box's own event loop. It looks every 20 ms
        // and removes itself after the first box. If no box comes, it lives until the bar goes, so
        // the text it points to must stay valid while events are handled.
        auto* timer = new QTimer(&bar);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text = box->text();
                box->accept();
                timer->deleteLater();
            }
        });
        timer->start(20);
    }

    // Declared before the bar so that it is destroyed after it: the bar is gone by the time the
    // folder with its files is removed.
    QTemporaryDir dir;
    MMControl bar;
};

TEST_F(MMControlTest, NineEqualButtonsFillTheBarLeftToRight) {
    int left = -1;
    // A negative width means there is no earlier button to compare with.
    int width = -1;
    for (const char* name : kButtons) {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->x(), left) << name;
        left = b->x();
        if (width >= 0) {
            // 208 pixels do not divide evenly by nine: nine buttons of 23 take 207, so one pixel
            // is left over and neighbours may differ by that much.
            EXPECT_LE(std::abs(b->width() - width), 1) << name;
        }
        width = b->width();
        EXPECT_EQ(b->height(), bar.height());
        EXPECT_FALSE(b->icon().isNull()) << name;
    }
    // QRect counts its right edge as the last pixel inside, so a button flush with the end of a
    // 208-pixel bar has 207 here.
    EXPECT_EQ(button("ejectButton")->geometry().right(), bar.width() - 1);
    EXPECT_TRUE(button("backButton")->toolTip().contains(QLatin1String("5 seconds")));
    EXPECT_TRUE(button("stepButton")->toolTip().contains(QLatin1String("5 seconds")));
}

TEST_F(MMControlTest, ButtonsFollowTheMode) {
    // One step of a sequence: reach moves the bar on from the state the row before left it in, so
    // the rows cannot be reordered or run alone. The two flags say whether Pause and Stop, and the
    // four seeking buttons, are then enabled.
    struct Row {
        const char* state;
        std::function<void()> reach;
        bool pauseStop;
        bool seekButtons;
    };
    // Two seconds of sound, so the play does not run out before the playing and paused rows are
    // checked.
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
        // Play stays enabled even with nothing open, since pressing it is how the user learns why
        // nothing plays.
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
    EXPECT_EQ(bar.error(), int(MediaError::UnknownCommand));
    EXPECT_TRUE(bar.errorMessage().contains(QLatin1String("Rewind")));
    // An unknown command is reported but must leave the running play alone.
    EXPECT_EQ(bar.mode(), DeviceMode::Playing);
    bar.setTo(100);
    bar.setCommand(QStringLiteral("seek"));
    // The next command that succeeds clears the error the unknown one left.
    EXPECT_EQ(bar.error(), 0);
    bar.setCommand(QStringLiteral("close"));
    EXPECT_EQ(bar.error(), 0);
    EXPECT_EQ(bar.mode(), DeviceMode::NotOpen);
    EXPECT_EQ(bar.length(), 0);
}

TEST_F(MMControlTest, ClickEventComesFirstAndCancelStopsTheBar) {
    openAsPlayer(tone("a.wav"));
    DeviceMode seen = DeviceMode::NotOpen;
    bool cancel = true;
    // The handler runs inside click(), and the bar reads the flag back through the reference
    // afterwards. Capturing cancel by reference lets the same handler refuse the first click and
    // allow the second.
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool& c) {
        seen = bar.mode();
        c = cancel;
    });
    button("playButton")->click();
    // Seeing Stopped here on its own would also fit a click that was ignored; the second click,
    // which does play, shows that the event itself reached the handler in time.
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
    EXPECT_EQ(bar.position(), 0);
}

// The player's whole use: open, play, status reaction, done at the end, close.
TEST_F(MMControlTest, PlaysToTheEndWithStatusUpdatesAndDone) {
    openAsPlayer(tone("a.wav", 4000));
    ASSERT_EQ(bar.error(), 0) << bar.errorMessage().toStdString();
    std::int32_t lengthAtPlay = -1;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) {
        // The interval is set from within the click event, before the play begins, so the bar has
        // to accept a change made there.
        bar.setUpdateInterval(50);
        lengthAtPlay = bar.length();
    });
    std::vector<std::int32_t> positions;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar, [&] {
        // The handler sets the format on every update, as a host may, and that must disturb
        // neither the play nor the length of 500 ms.
        bar.setTimeFormat(0);
        positions.push_back(bar.position());
        EXPECT_EQ(bar.length(), 500);
    });
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });

    button("playButton")->click();
    EXPECT_EQ(lengthAtPlay, 500);
    ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
    // Comparing the whole list also proves that done() came once and not repeatedly.
    EXPECT_EQ(done, std::vector<int>{MMControl::Successful});
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
    EXPECT_EQ(bar.position(), 500);
    // A 500 ms play has room for about ten updates at 50 ms. Asking for two leaves slack for a
    // slow machine.
    ASSERT_GE(positions.size(), 2u);
    // Equal neighbours count as sorted, so two updates may report the same position, but none may
    // go back.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.back(), 0);

    // Updates go on while the file is open, and end with it.
    const std::size_t before = positions.size();
    ASSERT_TRUE(waitUntil([&] { return positions.size() > before + 2; }));
    bar.setCommand(QStringLiteral("close"));
    const std::size_t atClose = positions.size();
    // The condition is never true, so this waits out the full 300 ms, or six intervals, in which a
    // timer left running would show itself.
    waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(positions.size(), atClose);
}

TEST_F(MMControlTest, NoUpdatesWithIntervalZero) {
    openAsPlayer(tone("a.wav"));
    bar.setUpdateInterval(0);
    int updates = 0;
    QObject::connect(&bar, &MMControl::statusUpdate, &bar, [&] { ++updates; });
    bool ended = false;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int) { ended = true; });
    bar.setCommand(QStringLiteral("Play"));
    // Waiting for the end makes the zero below cover the whole play and not just its first
    // moments.
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(updates, 0);
}

// A file that cannot play is told to the user when Play is pressed, and
// done() lets the host take its display down.
TEST_F(MMControlTest, PlayWithAFailedOpenShowsWhyAndRaisesDone) {
    const QString file = dir.filePath(QStringLiteral("notes.wav"));
    {
        // The inner block closes the file, and so flushes its text, before the bar opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not sounds, only words written into a file");
    }
    openAsPlayer(file);
    // The open only records its failure, in the error, the message and the tool tip. No box is
    // expected yet, and nothing is set up here to answer one.
    EXPECT_EQ(bar.error(), int(MediaError::NotWave));
    EXPECT_TRUE(bar.errorMessage().contains(file));
    EXPECT_TRUE(bar.toolTip().contains(file));

    bool clicked = false;
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::playClick, &bar, [&](bool&) { clicked = true; });
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    QString shown;
    answerMessageBox(&shown);
    button("playButton")->click();
    // The click event is raised even though the play is bound to fail, so a host that prepares its
    // display there gets the matching done() afterwards.
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("not a WAV file"))) << shown.toStdString();
    EXPECT_EQ(done, std::vector<int>{MMControl::Failure});
}

// The output opens with the play, so a missing one is told when Play is
// pressed. SDL picks its driver once per process: this runs in its own.
TEST_F(MMControlTest, PlayWithNoOutputShowsWhyAndRaisesDone) {
    // The body reports by its return value: null when everything held, otherwise the first
    // expectation that did not.
    expectInFreshProcess(
        [&]() -> const char* {
            const QString file = tone("a.wav");
            const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
            openAsPlayer(file);
            // The open has to succeed without an output, or the failure checked further down would
            // come from the wrong step.
            if (bar.error() != 0)
                return "the file did not open";
            std::vector<int> done;
            QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
            QString shown;
            answerMessageBox(&shown);
            button("playButton")->click();
            qputenv("SDL_AUDIODRIVER", driver);
            if (bar.error() != int(MediaError::NoOutput))
                return "the play did not fail for want of an output";
            if (!shown.contains(file) || !shown.contains(QLatin1String("No audio output")))
                return "the message does not name the file and the reason";
            if (done != std::vector<int>{MMControl::Failure})
                return "done() was not raised with Failure";
            // Only the play failed, so the bar must be Stopped and not NotOpen: the file is still
            // open.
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
    button("playButton")->click();
    EXPECT_TRUE(clicked);
    // A box that blocked would have kept click() from returning, as nothing here answers it. This
    // check catches one that was opened without blocking.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(done, std::vector<int>{MMControl::Failure});
}

TEST_F(MMControlTest, FileCutShortWhilePlayingStopsAndReports) {
    const QString file = tone("a.wav", 16000);
    openAsPlayer(file);
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    QString shown;
    // The box appears while waitUntil below handles events, so its answer has to be ready before
    // then.
    answerMessageBox(&shown);
    bar.setCommand(QStringLiteral("Play"));
    // The tone holds 16000 two-byte frames, so 2000 bytes keep fewer than 1000 of them. The file
    // must be long enough that Play has not read it all by this point, or the cut would go
    // unnoticed.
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
    // The list is connected after Play, so what it holds comes from the second open alone.
    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    openAsPlayer(tone("b.wav", 800));
    // Checked without waiting: the abort must be reported before the Open command returns.
    EXPECT_EQ(done, std::vector<int>{MMControl::Aborted});
    EXPECT_EQ(bar.error(), 0);
    EXPECT_EQ(bar.mode(), DeviceMode::Stopped);
    // 800 frames at 8000 a second make 100 ms, against 2000 ms for the first file, so the length
    // tells which one is open.
    EXPECT_EQ(bar.length(), 100);
}

TEST_F(MMControlTest, TimeFormatsAndNotify) {
    openAsPlayer(tone("a.wav", 4000));
    // Format 1 counts frames and format 0 milliseconds, so the same file is 4000 long in one and
    // 500 in the other.
    bar.setTimeFormat(1);
    EXPECT_EQ(bar.length(), 4000);
    bar.setTimeFormat(7);
    EXPECT_EQ(bar.error(), int(MediaError::BadTimeFormat));
    // A refused format leaves the earlier one in force.
    EXPECT_EQ(bar.timeFormat(), 1);
    bar.setTimeFormat(0);
    EXPECT_EQ(bar.length(), 500);

    std::vector<int> done;
    QObject::connect(&bar, &MMControl::done, &bar, [&](int code) { done.push_back(code); });
    bar.setCommand(QStringLiteral("Step"));
    EXPECT_TRUE(done.empty()) << "done without Notify";
    // Notify is set once and must still hold for the second command. Each of the two raises one
    // done(), with its own outcome and before setCommand returns.
    bar.setNotify(true);
    bar.setCommand(QStringLiteral("Prev"));
    bar.setCommand(QStringLiteral("Bogus"));
    EXPECT_EQ(done, (std::vector<int>{MMControl::Successful, MMControl::Failure}));
}

}  // namespace
