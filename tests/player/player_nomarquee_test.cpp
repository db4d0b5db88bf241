// The window without its marquee's class: it still opens and plays, the
// title label stays, and one message names the class and the module.
#include <gtest/gtest.h>

#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>
#include <zykScroller/ids.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;

namespace {

// The watch is built before the window, so it catches a message raised while the form loads, and
// its count then runs on through Play and Stop.
TEST(PlayerWithoutMarquee, OpensPlaysAndSaysOnceWhatIsMissing) {
    MessageWatch messages;
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    // Fatal on a mismatch, because the next line indexes the first message.
    ASSERT_EQ(messages.seen().size(), 1u);
    const QString text = messages.seen()[0].text;
    EXPECT_TRUE(text.contains(zyk::ids::kClass.toString())) << text.toStdString();
    EXPECT_TRUE(text.contains("Scroller.zykScroller")) << text.toStdString();
    EXPECT_TRUE(text.contains("libzykScroller.so")) << text.toStdString();
    // The pointer stays null, so the Play and Stop clicks below also exercise the form's handlers
    // without a marquee object.
    EXPECT_EQ(p.form.ui.lblScroll1, nullptr);
    EXPECT_TRUE(p.form.ui.lblTitle->widget()->isVisible());

    // With the variable unset, the path would become "/tone440.wav".
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/tone440.wav";
    ASSERT_TRUE(chooseSong(p.form, song).shown);
    QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    EXPECT_TRUE(p.form.ui.Picture1->widget()->isVisible());
    // The title gives way during play even with no marquee to replace it.
    EXPECT_FALSE(p.form.ui.lblTitle->widget()->isVisible());
    EXPECT_EQ(p.form.ui.lblSongsDuration->caption(), " Duration:  00:03");
    QTest::mouseClick(barButton(p.form, "stopButton"), Qt::LeftButton);
    EXPECT_TRUE(p.form.ui.lblTitle->widget()->isVisible());
    // Still one: neither Play nor Stop reported the missing class again.
    EXPECT_EQ(messages.seen().size(), 1u);
}

}  // namespace
