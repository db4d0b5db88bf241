// The About window opened and closed over and over, its effect and closing
// animation replayed on a stepping clock: memory, open files and threads
// stay where they were after the warm-up.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>

#include <formsrt/gdi/gdi.h>
#include "frmAboutTambrel.h"
#include "modtxtEffect.h"
#include "soakprobe.h"

namespace gdi = formsrt::gdi;
namespace fx = tambrel::modtxtEffect;

TEST(AboutSoak, OpenCloseCyclesLeaveNothingBehind) {
    // Every clock reading is 25 ms on: the frames pass without waiting.
    gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return now += 25; });
    int frames = 0;
    fx::setFrameObserver([&frames](const fx::Frame&) { ++frames; });

    auto cycle = [&frames] {
        auto about = std::make_unique<tambrel::frmAboutTambrel>();
        const int before = frames;
        about->show();
        // The activation, and the effect with it, comes through the event
        // loop: a window already closing runs no effect.
        const QDeadlineTimer deadline(5000);
        while (frames == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        about->unload();
        ASSERT_FALSE(about->isLoaded());
        about.reset();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 5; ++i)
        cycle();
    const soak::Usage before = soak::settle(soak::usage());
    const int brushes = gdi::liveBrushCount();

    const int count = 100;  // fast on the stepping clock: the full count always
    frames = 0;
    for (int i = 0; i < count && !testing::Test::HasFatalFailure(); ++i)
        cycle();
    EXPECT_GE(frames, count) << "the effect ran in every cycle";
    EXPECT_EQ(gdi::liveBrushCount(), brushes);

    soak::expectNoGrowth("About open/close", before, soak::settle(before));
    fx::setFrameObserver({});
    gdi::setTimeSource({});
}
