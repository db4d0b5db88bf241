// What the window repaints while a song plays: a change repaints the widgets
// whose pixels change, and no widget around or beneath them.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTemporaryDir>
#include <QTest>

#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/timer.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <tambrel/browser/webbrowser.h>
#include <tambrel/media/mmcontrol.h>
#include <zykScroller/ids.h>
#include "../support/paintwatch.h"
#include "playerwindow.h"

using namespace tambrel::test;
using formsrt::Variant;
using tambrel::media::DeviceMode;
namespace zd = zyk::ids::dispid;

namespace {

bool within(const QWidget* w, const QWidget* ancestor) {
    return w == ancestor || ancestor->isAncestorOf(w);
}

// Counts the frames window asks for while the watch lives.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, int& frames) : window_(window), frames_(frames) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        frames_ += event->type() == QEvent::UpdateRequest;
        return false;
    }

private:
    QWidget* window_;
    int& frames_;
};

class PlayerDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString song = dir.path() + "/Long Song.wav";
        ASSERT_TRUE(writeSilence(song, 207000));
        ASSERT_TRUE(p.shown());
        ASSERT_TRUE(chooseSong(p.form, song).shown);
        QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
        // Held still: from here on the test makes every change itself.
        QTest::mouseClick(barButton(p.form, "pauseButton"), Qt::LeftButton);
        p.form.ui.MMControl1->setUpdateInterval(0);
        p.form.ui.lblScroll1->setProperty(zd::kScrolling, Variant::fromBool(false));
        p.form.ui.WebBrowser1->setVisible(false);
        formsrt::doEvents();
    }
    QWidget* marquee() const { return p.form.ui.lblScroll1->control()->widget(); }
    formsrt::Timer& marqueeTimer() const {
        return *marquee()->findChild<formsrt::Timer*>(QStringLiteral("tmrScroll"));
    }
    // Whether any pixel of the title stands on the marquee's surface.
    bool titleShows() const {
        using namespace formsrt::units;
        const auto* box = dynamic_cast<formsrt::Container*>(p.form.ui.lblScroll1->object())
                              ->control(QStringLiteral("txtCredits"));
        const int left = twipsToPixelsX(box->left());
        return left < marquee()->width() && left + twipsToPixelsX(box->width()) > 0;
    }

    QTemporaryDir dir;
    PlayerWindow p;
};

TEST_F(PlayerDisplay, MarqueeTicksRepaintOnlyTheMarqueesOwnSurface) {
    // A pass and a half: the title enters, crosses, leaves and enters again.
    // Only a tick that brings the title in or takes it out, where no pixels
    // can be moved along, may show through to the widgets beneath. A tick
    // that finds the title off the surface and leaves it there paints
    // nothing at all. The marquee draws its moving title into the window's
    // backing store itself, without a paint event: after every tick, what
    // the store holds is what a repaint of the marquee paints.
    int ticksPaintingOutside = 0;
    int ticksPaintingTheBar = 0;
    int ticksUpToDate = 0;
    int ticksShowingTheTitle = 0;
    int ticksOffTheSurface = 0;
    QWidget* window = p.form.window();
    const auto* stored = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
    ASSERT_NE(stored, nullptr);
    const QRect area(marquee()->mapTo(window, QPoint(0, 0)), marquee()->size());
    for (int tick = 0; tick < 400; ++tick) {
        PaintWatch watch;
        const bool shownBefore = titleShows();
        emit marqueeTimer().tick();
        formsrt::doEvents();
        if (shownBefore || titleShows()) {
            ++ticksShowingTheTitle;
        } else {
            ++ticksOffTheSurface;
            EXPECT_TRUE(watch.painted.empty()) << "tick " << tick << " with the title off";
        }
        bool outside = false;
        for (const auto& [widget, painted] : watch.painted) {
            if (!within(widget, marquee()) || widget == marquee())
                outside = true;
        }
        ticksPaintingOutside += outside;
        ticksPaintingTheBar += watch.painted.count(p.form.ui.hsbPosition->widget()) > 0;
        const QImage drawn = stored->copy(area);
        marquee()->repaint();
        ticksUpToDate += stored->copy(area) == drawn;
    }
    EXPECT_EQ(ticksUpToDate, 400);
    EXPECT_GE(ticksShowingTheTitle, 1);
    EXPECT_GE(ticksOffTheSurface, 1) << "the pass and a half includes the wrap";
    EXPECT_LE(ticksPaintingOutside, 6);
    EXPECT_LE(ticksPaintingTheBar, 6) << "the bar beneath the marquee's lowest row";
}

TEST_F(PlayerDisplay, AStatusNoticeRepaintsOnlyTheCaptionAndBarItChanges) {
    // Twenty notices a second mostly write what is already shown: those
    // paint nothing and ask for no frame. Positions in ms of the 207 s song,
    // where 1 % is 2,070 ms: steps within a second, across one, across a
    // percent.
    const int positions[] = {0, 40, 450, 1000, 1050, 2070, 2100, 4140, 4180, 4190, 9000, 9020};
    QWidget* caption = p.form.ui.lblTimeRun->widget();
    QWidget* bar = p.form.ui.hsbPosition->widget();
    int captionChanges = 0;
    int barChanges = 0;
    for (const int position : positions) {
        p.form.ui.MMControl1->setTo(position);
        p.form.ui.MMControl1->setCommand(QStringLiteral("Seek"));
        formsrt::doEvents();
        const QString captionBefore = p.form.ui.lblTimeRun->caption();
        const int valueBefore = p.form.ui.hsbPosition->value();
        PaintWatch watch;
        int frames = 0;
        FrameWatch frameWatch(p.form.window(), frames);
        emit p.form.ui.MMControl1->statusUpdate();
        formsrt::doEvents();
        const bool captionChanged = p.form.ui.lblTimeRun->caption() != captionBefore;
        const bool barChanged = p.form.ui.hsbPosition->value() != valueBefore;
        captionChanges += captionChanged;
        barChanges += barChanged;
        EXPECT_EQ(watch.painted.count(caption) > 0, captionChanged) << position << " ms";
        EXPECT_EQ(watch.painted.count(bar) > 0, barChanged) << position << " ms";
        if (!captionChanged && !barChanged) {
            EXPECT_TRUE(watch.painted.empty()) << position << " ms";
            EXPECT_EQ(frames, 0) << position << " ms";
        }
    }
    // The positions do cross seconds and percents.
    EXPECT_GE(captionChanges, 3);
    EXPECT_GE(barChanges, 2);
}

}  // namespace
