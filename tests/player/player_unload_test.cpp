// Unloading the main window, by File, Exit or by its close box, destroys its
// controls: the bar closes its device and the sound stops at once, the
// marquee and the page go with their controls, and an open About window
// stays open until the program ends with it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <formsrt/gdi/gdi.h>
#include <tambrel/browser/webbrowser.h>
#include <tambrel/media/mmcontrol.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;

namespace {

// Lets events run for a while, the output's pacing going on meanwhile.
void letRun(int milliseconds) {
    QDeadlineTimer deadline{std::chrono::milliseconds(milliseconds)};
    while (!deadline.hasExpired())
        formsrt::waitForEvents(std::chrono::milliseconds(10));
}

struct Way {
    const char* name;
    void (*unload)(tambrel::frmTambrelMM&);
    const char* commandAtUnload;
};

class PlayerUnload : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // SDL's disk output writes what is played, paced as a sound card.
        output = dir.filePath("output.raw");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
        // The About window's effect passes at once: every reading is 25 ms on.
        formsrt::gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return now += 25; });
        // Through a member, so the connection goes with this test.
        QObject::connect(formsrt::App::instance(), &formsrt::App::lastFormUnloaded, &ends,
                         [this] { ++programEnds; });
    }
    void TearDown() override { formsrt::gdi::setTimeSource({}); }
    qint64 written() const { return QFileInfo(output).size(); }

    QTemporaryDir dir;
    QString output;
    QObject ends;
    int programEnds = 0;
};

TEST_P(PlayerUnload, DestroysTheControlsAndStopsTheSoundAtOnce) {
    auto p = std::make_unique<PlayerWindow>();
    auto& f = p->form;
    ASSERT_TRUE(p->shown());
    const QString song = dir.filePath("song.wav");
    ASSERT_TRUE(writeSilence(song, 60000));
    ASSERT_TRUE(chooseSong(f, song).shown);
    QTest::mouseClick(barButton(f, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.ui.MMControl1->mode() == DeviceMode::Playing; }));
    ASSERT_TRUE(waitUntil([&] { return f.ui.WebBrowser1->isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return written() > 0; }));
    f.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p->about.visible(); }));

    const QPointer<QWidget> bar = f.ui.MMControl1;
    const QPointer<QWidget> browser = f.ui.WebBrowser1;
    ASSERT_NE(f.ui.lblScroll1, nullptr);
    const QPointer<QWidget> marquee = f.ui.lblScroll1->control()->widget();
    QString commandAtUnload;
    QObject::connect(&f, &formsrt::Form::unloading,
                     [&](bool&) { commandAtUnload = f.ui.MMControl1->command(); });
    GetParam().unload(f);

    EXPECT_EQ(commandAtUnload.toLower(), GetParam().commandAtUnload);
    EXPECT_FALSE(f.isLoaded());
    // The controls go once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.isNull());
    EXPECT_TRUE(browser.isNull());
    EXPECT_TRUE(marquee.isNull());
    EXPECT_EQ(f.ui.MMControl1, nullptr);
    EXPECT_EQ(f.ui.lblScroll1, nullptr);
    // Once the output has let go of what it held, nothing more is played.
    letRun(500);
    const qint64 afterUnload = written();
    letRun(500);
    EXPECT_EQ(written(), afterUnload);

    EXPECT_TRUE(p->about.visible());
    EXPECT_EQ(programEnds, 0);
    p->about.unload();
    EXPECT_EQ(programEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerUnload,
    testing::Values(Way{"Exit", [](tambrel::frmTambrelMM& f) { f.ui.MyExit->action()->trigger(); },
                        "close"},
                    Way{"CloseBox", [](tambrel::frmTambrelMM& f) { f.window()->close(); }, "open"}),
    [](const auto& way) { return std::string(way.param.name); });

}  // namespace
