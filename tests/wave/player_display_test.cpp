// What the window repaints while a song plays: a change repaints the widgets
// whose pixels change, and no widget around or beneath them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/timer.h>
#include <formsrt/ole/olecontrolsite.h>
#include "../support/paintwatch.h"
#include "browser/webbrowser.h"
#include "media/mmcontrol.h"
#include "playerwindow.h"
#include "zykscroller_ids.h"

using namespace tambrel::test;
using formsrt::Variant;
using tambrel::media::DeviceMode;
namespace zd = zyk::ids::dispid;

namespace {

bool within(const QWidget* w, const QWidget* ancestor) {
    return w == ancestor || ancestor->isAncestorOf(w);
}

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
    // nothing at all.
    int ticksPaintingOutside = 0;
    int ticksPaintingTheBar = 0;
    int marqueePaints = 0;
    int ticksShowingTheTitle = 0;
    int ticksOffTheSurface = 0;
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
            if (within(widget, marquee()) && widget != marquee())
                ++marqueePaints;
            else
                outside = true;
        }
        ticksPaintingOutside += outside;
        ticksPaintingTheBar += watch.painted.count(p.form.ui.hsbPosition->widget()) > 0;
    }
    EXPECT_GE(marqueePaints, ticksShowingTheTitle);
    EXPECT_GE(ticksOffTheSurface, 1) << "the pass and a half includes the wrap";
    EXPECT_LE(ticksPaintingOutside, 6);
    EXPECT_LE(ticksPaintingTheBar, 6) << "the bar beneath the marquee's lowest row";
}

}  // namespace
