// The letter-spacing effect, frame by frame, from the run's own record. A
// stepping clock replays long runs at once; one run uses the real clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <vector>

#include <formsrt/forms/app.h>
#include <formsrt/forms/form.h>
#include <formsrt/gdi/gdi.h>
#include "modtxtEffect.h"

namespace gdi = formsrt::gdi;
namespace fx = tambrel::modtxtEffect;

namespace {

class TextEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.setClientSize(4680, 2280);
        form.setAutoRedraw(true);
        form.show();
        // The frame is stored before onFrame runs, so a callback that hides the form or starts
        // another run finds the current frame already in the record.
        fx::setFrameObserver([this](const fx::Frame& f) {
            frames.push_back(f);
            if (onFrame)
                onFrame(f);
        });
    }
    // The observer holds this fixture's address and both hooks are set through free functions, so
    // they are emptied here; left in place, a later run would call into a fixture that is gone.
    void TearDown() override {
        fx::setFrameObserver({});
        gdi::setTimeSource({});
        form.unload();
    }
    // Each reading of the clock moves it on by step milliseconds.
    void useSteppingClock(std::uint32_t start, std::uint32_t step) {
        // The step is added before the value is returned, so the first reading is start + step: 25
        // for a start of 0 and a step of 25.
        gdi::setTimeSource([now = start, step]() mutable { return now += step; });
    }
    std::vector<std::int32_t> spacings() const {
        std::vector<std::int32_t> out;
        for (const auto& f : frames)
            out.push_back(f.spacing);
        return out;
    }
    // Returns only when the effect has ended, so the tests can read frames right after it.
    void run(std::int32_t start, std::int32_t final, std::int16_t endless = 0,
             const QString& text = QStringLiteral("Tambrel")) {
        fx::TextEffect(form, text, 12, 12, endless, start, final, 0x00000080);
    }

    formsrt::Form form{QStringLiteral("frmEffect")};
    std::vector<fx::Frame> frames;
    // Optional hook of a single test, called in the middle of the run; hiding the form from here
    // is how a run without an end of its own is stopped.
    std::function<void(const fx::Frame&)> onFrame;
};

// The spacing falls by one a frame, from start - 1 down to -4 in each row whatever the final
// value, and only then climbs back, staying longer on the values near zero.
TEST_F(TextEffectTest, RunsDownAndEasesBackToTheFinalSpacing) {
    const struct {
        std::int32_t start, final;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {0, 0, {-1, -2, -3, -4, -3, -2, -2, -1, -1, -1, 0, 0}},
        {10, -4, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -4}},
        {-10, 0, {-9, -8, -7, -6, -5, -4, -3, -2, -2, -1, -1, -1, 0, 0}},
    };
    for (const auto& c : cases) {
        // The fixture keeps one record for the whole test, so each row starts with an empty one
        // and a fresh clock.
        frames.clear();
        useSteppingClock(0, 25);
        run(c.start, c.final);
        EXPECT_EQ(spacings(), c.expected) << "start " << c.start << " final " << c.final;
    }
}

TEST_F(TextEffectTest, AboutWindowCallDraws140FramesEndingTwiceAtZero) {
    useSteppingClock(1000, 25);
    run(128, 0);
    // From 127 down to -4 takes 132 frames, and the way back to zero takes 8 more.
    ASSERT_EQ(frames.size(), 140u);
    EXPECT_EQ(frames[0].spacing, 127);
    const std::vector<std::int32_t> spacing131to140{-3, -4, -3, -2, -2, -1, -1, -1, 0, 0};
    const std::vector<std::int32_t> all = spacings();
    // Index 130 is frame 131, since frame numbers start at 1; its spacing is 127 - 130 = -3.
    const std::vector<std::int32_t> tail(all.begin() + 130, all.end());
    EXPECT_EQ(tail, spacing131to140);
    // On the way back the hold counts down the frames left at one spacing: -2 is drawn with 2 and
    // 1, -1 with 3, 2 and 1.
    const std::int32_t holds[] = {0, 0, 1, 2, 1, 3, 2, 1, 4, 4};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(frames[130 + i].hold, holds[i]) << "frame " << 131 + i;
}

TEST_F(TextEffectTest, StartAboveTheCeilingDescendsUnchanged) {
    useSteppingClock(0, 25);
    run(200, 0);
    // From 199 down to -4 is 204 frames, which puts the turn at index 203, and the same 8 frames
    // back make 212.
    ASSERT_EQ(frames.size(), 212u);
    EXPECT_EQ(frames.front().spacing, 199);
    EXPECT_EQ(frames[203].spacing, -4);
    EXPECT_EQ(frames.back().spacing, 0);
}

// A final spacing of 500 is never reached, so the climb goes on to its ceiling and turns down
// again; the run would not end by itself, and the callback ends it.
TEST_F(TextEffectTest, UnmetFinalClimbsTo129ThenFallsUntilHidden) {
    useSteppingClock(0, 25);
    std::int32_t highest = -1000;
    int fallingFrames = 0;
    onFrame = [&](const fx::Frame& f) {
        highest = std::max(highest, f.spacing);
        // Counting waits until 129 has been seen, so the first descent from 0 to -4 does not
        // count. The fifth frame after the peak has spacing 124, and hiding there makes it the
        // last.
        if (highest == 129 && f.spacing < 129 && ++fallingFrames == 5)
            form.hide();
    };
    run(0, 500);
    EXPECT_EQ(highest, 129);
    const std::vector<std::int32_t> all = spacings();
    const std::vector<std::int32_t> tail(all.end() - 6, all.end());
    EXPECT_EQ(tail, (std::vector<std::int32_t>{129, 128, 127, 126, 125, 124}));
    EXPECT_EQ(gdi::liveBrushCount(), 0);
}

TEST_F(TextEffectTest, EndlessFallsPastTheTurnUntilHidden) {
    useSteppingClock(0, 25);
    onFrame = [&](const fx::Frame& f) {
        if (f.number == 20)
            form.hide();
    };
    run(5, 0, /*endless*/ -1);
    ASSERT_EQ(frames.size(), 20u);
    // Frame 1 has spacing 4, so frame 20 has 4 - 19 = -15: the fall went through -4 without
    // turning.
    EXPECT_EQ(frames.back().spacing, -15);
    EXPECT_EQ(frames.back().step, -1);
}

TEST_F(TextEffectTest, HidingEndsTheRunAndReleasesTheBrush) {
    useSteppingClock(0, 7);  // three passes of the wait a frame
    onFrame = [&](const fx::Frame& f) {
        // One brush serves the whole run: it exists at each frame and must be gone once the run
        // returns.
        EXPECT_EQ(gdi::liveBrushCount(), 1);
        // Queued, so the form is hidden while the run handles events after frame 3, not inside the
        // observer. The run has to notice this after its wait, before it draws frame 4.
        if (f.number == 3)
            QMetaObject::invokeMethod(
                &form, [&] { form.hide(); }, Qt::QueuedConnection);
    };
    run(128, 0);
    EXPECT_EQ(frames.size(), 3u);  // no frame after the form went
    EXPECT_EQ(gdi::liveBrushCount(), 0);
}

TEST_F(TextEffectTest, EmptyTextStillPaintsAndWaitsEveryFrame) {
    useSteppingClock(0, 25);
    run(0, 0, 0, QString());
    ASSERT_EQ(frames.size(), 12u);
    for (const auto& f : frames) {
        EXPECT_EQ(f.rect.left, 12);
        EXPECT_EQ(f.rect.right, 16);  // no letters: the widening alone
    }
}

TEST_F(TextEffectTest, TextWiderThanTheFormIsClampedToItsInnerWidth) {
    useSteppingClock(0, 25);
    run(0, 0, 0, QString(400, QLatin1Char('W')));
    // The frame rectangles are in pixels but scaleWidth is in twips, 15 to a pixel.
    const std::int32_t innerWidth = static_cast<std::int32_t>(form.scaleWidth()) / 15;
    for (const auto& f : frames)
        EXPECT_EQ(f.rect.right, innerWidth);
}

TEST_F(TextEffectTest, EveryFrameLastsAtLeastTwentyMillisecondsAcrossTheClockWrap) {
    std::vector<std::uint32_t> starts;
    // Starts 100 ms before the 32-bit clock wraps, 3 ms per reading.
    gdi::setTimeSource([now = std::uint32_t(0xFFFFFF9Cu)]() mutable { return now += 3; });
    onFrame = [&](const fx::Frame& f) { starts.push_back(f.start); };
    run(0, 0);
    ASSERT_EQ(starts.size(), 12u);
    // Twelve frames of at least 20 ms span 220 ms or more between the first and last start, well
    // past the 100 ms left before the wrap.
    EXPECT_LT(starts.back(), starts.front());  // the clock wrapped during the run
    for (std::size_t i = 1; i < starts.size(); ++i) {
        // Unsigned subtraction gives the true distance across the wrap: from 0xFFFFFFFC to
        // 0x00000011 is 21.
        EXPECT_GE(std::uint32_t(starts[i] - starts[i - 1]), 20u) << "frame " << i + 1;
    }
}

TEST_F(TextEffectTest, RealClockPacesFramesAtTwentyMilliseconds) {
    std::vector<std::uint32_t> starts;
    onFrame = [&](const fx::Frame& f) { starts.push_back(f.start); };
    run(0, 0);
    ASSERT_EQ(starts.size(), 12u);
    // Only the lower bound is checked, since a busy machine can make a frame later than planned.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 20u);
}

TEST_F(TextEffectTest, NestedRunGoesToItsEndBeforeTheOuterContinues) {
    useSteppingClock(0, 25);
    std::vector<int> order;  // frame numbers as drawn, inner run's negated
    bool nested = false;
    onFrame = [&](const fx::Frame& f) {
        order.push_back(nested ? -f.number : f.number);
        // The flag is set before the inner run starts, so the inner run's own frame 2 does not
        // start a third one.
        if (!nested && f.number == 2) {
            nested = true;
            fx::TextEffect(form, QStringLiteral("x"), 40, 40, 0, 0, 0, 0);
            nested = false;
            // Both runs share this one variable, so here it holds the inner run's 40 and not the
            // outer run's 12.
            EXPECT_EQ(fx::EffectRect.left, 40);  // as the inner run left it
        }
    };
    run(0, 0);
    // Twelve frames for each run: outer 1 and 2, the inner twelve at indexes 2 to 13, then outer 3
    // at index 14.
    ASSERT_EQ(order.size(), 24u);
    EXPECT_EQ(order[2], -1);
    EXPECT_EQ(order[13], -12);
    EXPECT_EQ(order[14], 3);
    EXPECT_EQ(gdi::liveBrushCount(), 0);
}

}  // namespace
