// The scrolling-text control hosted as the player holds it, running on its
// own timer at interval 1 (the player's marquee): after minutes of ticks,
// memory, open files and threads are where they were after the warm-up.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <set>

#include <zykScroller/scroller.h>
#include "scrollerhost.h"
#include "soakprobe.h"

namespace scrollertest {
namespace {

class MarqueeSoak : public ScrollerHost {
protected:
    // Lets the control's timer tick for `span`, noting each place the text
    // takes.
    void runFor(std::chrono::milliseconds span, const OleControlSite& site) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            places.insert(credits(site).left());
        }
    }
    std::set<double> places;
};

TEST_F(MarqueeSoak, RunningForMinutesLeavesNothingBehind) {
    OleControlSite& site = place(playerBag());
    site.move(0, 0, 4680, 735);
    zyk::Scroller marquee(&site);
    marquee.setText(QStringLiteral("Tambrel - now playing a long song title"));
    marquee.setInterval(1);
    marquee.startScroll();
    ASSERT_TRUE(marquee.isScrolling());

    runFor(std::chrono::seconds(3), site);
    const soak::Usage before = soak::settle(soak::usage());

    places.clear();
    const auto span = soak::duration(std::chrono::seconds(20), std::chrono::minutes(10));
    runFor(span, site);
    EXPECT_TRUE(marquee.isScrolling());
    // Moving all along: far more places than a stalled or stuck marquee takes.
    EXPECT_GT(places.size(), 50u);

    soak::expectNoGrowth("marquee", before, soak::settle(before));
    marquee.stopScroll();
}

}  // namespace
}  // namespace scrollertest
