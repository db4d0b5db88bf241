// The player with the keyboard alone: a song chosen from the picture button
// with Space, then Tab to the bar and the arrows to Play, Pause and Stop,
// each pressed with Space and followed by the player's own reaction; the
// focus seen and read on every stop while a song plays; the menu bar.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/label.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include "focuslook.h"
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

// The part of a control that shows on the window's surface: its parents
// (the picture box around the browser) may clip it.
QRect shownOn(QWidget* surface, const formsrt::Control& control) {
    const QWidget* w = control.widget();
    QRect shown(w->mapTo(surface, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != surface; p = p->parentWidget())
        shown &= QRect(p->mapTo(surface, QPoint(0, 0)), p->size());
    return shown & surface->rect();
}

int highlightPixelsIn(QWidget* surface, const QRect& area) {
    const QImage look = surface->grab(area).toImage();
    const QRgb highlight = surface->palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x)
            count += look.pixel(x, y) == highlight ? 1 : 0;
    }
    return count;
}

// While a song plays, Tab goes round the picture button, the bar, the
// marquee (its hidden box), the animation page and the position bar; on
// each the focus shows as a frame on the window, and a screen reader reads
// the stop by a name (the marquee as the title it shows).
TEST(PlayerKeyboard, EveryTabStopWhileASongPlaysShowsAndNamesTheFocus) {
    QTemporaryDir dir;
    const QString song = dir.path() + "/Seen Focus.wav";
    ASSERT_TRUE(writeSilence(song, 60000));
    PlayerWindow p;
    auto& f = p.form;
    ASSERT_TRUE(p.shown());
    ASSERT_TRUE(chooseSong(f, song).shown);
    f.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
    QTest::mouseClick(barButton(f, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.ui.lblScroll1->control()->widget()->isVisible(); }));
    f.ui.cmdDeviceWave->setFocus();

    struct Stop {
        formsrt::Control* control;
        const char* name;  // nullptr: any name
        const char* value;
    };
    const Stop stops[] = {
        {f.ui.cmdDeviceWave, "Choose a song", nullptr},
        {f.control("MMControl1"), nullptr, nullptr},
        {f.ui.lblScroll1->control(), "Song title", "Seen Focus"},
        {f.ui.Picture1->inner()->control("WebBrowser1"), "Playback animation", nullptr},
        {f.ui.hsbPosition, "Position", nullptr},
    };
    constexpr int n = static_cast<int>(std::size(stops));
    QWidget* surface = f.surface();
    int counts[n][n] = {};
    QSize focused[n];  // the widget with the focus: a button of the bar
    for (int step = 0; step < n; ++step) {
        SCOPED_TRACE(stops[step].control->name().toStdString());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* own = stops[step].control->widget();
        ASSERT_TRUE(focus == own || own->isAncestorOf(focus));
        // The marquee's hidden box lies off the window: the marquee counts.
        focused[step] = (focus->mapTo(surface, QPoint(0, 0)).x() < 0 ? own : focus)->size();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(focus);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->text(QAccessible::Name).isEmpty());
        if (stops[step].name) {
            EXPECT_EQ(read->text(QAccessible::Name), stops[step].name);
        }
        if (stops[step].value) {
            EXPECT_EQ(read->text(QAccessible::Value), stops[step].value);
            EXPECT_EQ(read->role(), QAccessible::StaticText);
        }
        for (int at = 0; at < n; ++at)
            counts[step][at] = highlightPixelsIn(surface, shownOn(surface, *stops[at].control));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), f.ui.cmdDeviceWave->widget());
    for (int at = 0; at < n; ++at) {
        SCOPED_TRACE(stops[at].control->name().toStdString());
        // At least a frame's length of the highlight, around the part that
        // shows or the focused widget, whichever is smaller.
        const QRect area = shownOn(surface, *stops[at].control);
        const int frame =
            std::min(area.width() + area.height(), focused[at].width() + focused[at].height());
        int unfocused = 0;
        for (int step = 0; step < n; ++step) {
            if (step != at)
                unfocused = std::max(unfocused, counts[step][at]);
        }
        EXPECT_GT(counts[at][at], unfocused + frame);
    }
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
