// The player with the keyboard alone: a song chosen from the picture button
// with Space, then Tab to the bar and the arrows to Play, Pause and Stop,
// each pressed with Space and followed by the player's own reaction.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/label.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;

namespace {

TEST(PlayerKeyboard, TabAndArrowsReachPlayPauseAndStop) {
    QTemporaryDir dir;
    const QString song = dir.path() + "/Keys.wav";
    ASSERT_TRUE(writeSilence(song, 60000));
    PlayerWindow p;
    auto& f = p.form;
    ASSERT_TRUE(p.shown());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
    ASSERT_EQ(QApplication::focusWidget(), f.ui.cmdDeviceWave->widget());
    ASSERT_TRUE(chooseSong(f, song, [] {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                }).shown);
    ASSERT_EQ(f.ui.MMControl1->mode(), DeviceMode::Stopped);
    // Offscreen Qt activates no window when a modal dialog closes, where a
    // desktop gives the activation back to the player.
    f.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
    ASSERT_EQ(QApplication::focusWidget(), f.ui.cmdDeviceWave->widget());

    const auto marqueeShown = [&] { return f.ui.lblScroll1->control()->widget()->isVisible(); };
    struct Row {
        Qt::Key key;
        const char* focused;  // a button of the bar
        DeviceMode mode;
        bool playing;  // the play display is up
    };
    const Row rows[] = {
        {Qt::Key_Tab, "prevButton", DeviceMode::Stopped, false},
        {Qt::Key_Right, "nextButton", DeviceMode::Stopped, false},
        {Qt::Key_Right, "playButton", DeviceMode::Stopped, false},
        {Qt::Key_Space, "playButton", DeviceMode::Playing, true},
        {Qt::Key_Right, "pauseButton", DeviceMode::Playing, true},
        {Qt::Key_Space, "pauseButton", DeviceMode::Paused, true},
        {Qt::Key_Space, "pauseButton", DeviceMode::Playing, true},
        {Qt::Key_Right, "backButton", DeviceMode::Playing, true},
        {Qt::Key_Right, "stepButton", DeviceMode::Playing, true},
        {Qt::Key_Right, "stopButton", DeviceMode::Playing, true},
        {Qt::Key_Space, "playButton", DeviceMode::Stopped, false},
    };
    int step = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << step++);
        QTest::keyClick(QApplication::focusWidget(), row.key);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), row.focused);
        EXPECT_TRUE(f.ui.MMControl1->isAncestorOf(focus));
        EXPECT_EQ(f.ui.MMControl1->mode(), row.mode);
        EXPECT_EQ(marqueeShown(), row.playing);
        EXPECT_EQ(f.ui.lblTitle->widget()->isVisible(), !row.playing);
    }
    // The bar is one stop: Tab leaves it for the position bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.ui.hsbPosition->widget());
}

// The menu bar from the keyboard, though the File menu has no access key:
// F10 opens File wherever the focus is, and Alt alone highlights File
// without opening it; Down then opens it as usual.
struct MenuKeys {
    PlayerWindow p;
    QMenuBar* bar = nullptr;
    QMenu* file = nullptr;
    bool ready() {
        if (!p.shown() || !QTest::qWaitForWindowActive(p.form.window()))
            return false;
        bar = p.form.window()->findChild<QMenuBar*>();
        file = p.form.ui.myFile->action()->menu();
        return bar && file && QApplication::focusWidget() == p.form.ui.cmdDeviceWave->widget();
    }
};

TEST(PlayerKeyboard, F10OpensTheFileMenu) {
    MenuKeys m;
    ASSERT_TRUE(m.ready());
    EXPECT_FALSE(m.file->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_TRUE(waitUntil([&] { return m.file->isVisible(); }, 5));
    EXPECT_EQ(QApplication::activePopupWidget(), m.file);
    EXPECT_EQ(m.bar->activeAction(), m.p.form.ui.myFile->action());
    QTest::keyClick(m.file, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !m.file->isVisible(); }, 5));
}

TEST(PlayerKeyboard, AltAloneHighlightsFileAndDownOpensIt) {
    MenuKeys m;
    ASSERT_TRUE(m.ready());
    ASSERT_EQ(m.bar->activeAction(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_EQ(m.bar->activeAction(), m.p.form.ui.myFile->action());
    EXPECT_FALSE(m.file->isVisible());
    QTest::keyClick(m.bar, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return m.file->isVisible(); }, 5));
    QTest::keyClick(m.file, Qt::Key_Escape);
    QTest::keyClick(m.bar, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !m.file->isVisible(); }, 5));
}

}  // namespace
