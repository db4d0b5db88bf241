/*
 * Animates one line of text by redrawing it about every 20 ms with a changing letter spacing.
 * TextEffect() stays in its own loop for the whole run: each pass picks the spacing, erases and
 * redraws the text, tells the frame observer, then lets waitPass() run events until the frame's
 * time is up. An event handler can therefore start another run before this one returns, and both
 * then write the same EffectRect.
 */
#include "modtxtEffect.h"

#include <cmath>

#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/form.h>

namespace tambrel::modtxtEffect {

namespace gdi = formsrt::gdi;

gdi::RECT EffectRect;

namespace {

std::function<void(const Frame&)>& frameObserver() {
    static std::function<void(const Frame&)> observer;
    return observer;
}

constexpr std::uint32_t kFrameMilliseconds = 20;

// The form's inner width in pixels: both operands rounded, halves to even,
// then divided with truncation.
std::int32_t innerWidthPixels(const formsrt::Form& form) {
    const auto width = static_cast<std::int32_t>(std::nearbyint(form.scaleWidth()));
    const std::int32_t perPixel = formsrt::units::twipsPerPixelX();
    return width / perPixel;
}

// Time since the frame began; unsigned arithmetic carries it across the
// clock's wrap.
std::uint32_t sinceFrameStart(std::uint32_t frameStart) {
    // With a start of 4294967286 and a clock now at 5, the difference wraps to 15 ms.
    return gdi::timeGetTime() - frameStart;
}

// One pass of the wait: runs what is pending, or blocks until the next event
// or the end of the frame, whichever comes first, instead of spinning.
void waitPass(std::uint32_t frameStart) {
    const std::uint32_t elapsed = sinceFrameStart(frameStart);
    // 7 ms into the frame leaves 13 to wait. From 20 on, the unsigned subtraction could wrap to a
    // huge wait, so 0 is used.
    const auto remaining = elapsed >= kFrameMilliseconds ? 0 : kFrameMilliseconds - elapsed;
    formsrt::waitForEvents(std::chrono::milliseconds(remaining));
}

// Releases the run's brush however the run ends.
struct BrushGuard {
    gdi::HBRUSH brush;
    ~BrushGuard() { gdi::DeleteObject(brush); }
};

}  // namespace

void setFrameObserver(std::function<void(const Frame&)> observer) {
    frameObserver() = std::move(observer);
}

void TextEffect(formsrt::Form& TargetForm, QString EffectText, std::int32_t X, std::int32_t Y,
                std::int16_t Endless, std::int32_t StartSpacing, std::int32_t FinalSpacing,
                std::uint32_t TextColor) {
    const gdi::HDC dc = TargetForm.hDC();
    EffectRect = {X, Y, X, Y};
    gdi::COLORREF textColor = 0;
    gdi::OleTranslateColor(TextColor, nullptr, &textColor);
    const BrushGuard fill{gdi::CreateSolidBrush(gdi::GetSysColor(gdi::COLOR_BTNFACE))};
    const auto length = static_cast<int>(EffectText.size());
    gdi::SetTextColor(dc, textColor);

    const bool endless = Endless != 0;
    std::int32_t spacing = StartSpacing;
    std::int32_t step = -1;
    bool turned = false;
    std::int32_t hold = 0;
    bool running = true;
    int frame = 0;

    while (running) {
        const std::uint32_t frameStart = gdi::timeGetTime();

        if (spacing < -3 && !endless && !turned) {
            turned = true;
            step = 1;
            // On the way back, spacing s stays for s + 4 frames, so the opening slows down: a turn
            // at -4 gives a hold of 0, then -3 lasts one frame, -2 two and -1 three.
            hold = spacing + 4;
        }
        if (spacing > 128)
            step = -1;
        if (!endless && step == 1) {
            if (spacing == FinalSpacing) {
                running = false;
            } else if (--hold <= 0) {
                ++spacing;
                hold = spacing + 4;
            }
        } else {
            spacing += step;
        }

        // EffectRect still holds the previous frame's area here, so the old text is erased before
        // the new measurement replaces it. The first pass fills an empty rectangle.
        gdi::FillRect(dc, EffectRect, fill.brush);
        gdi::SetTextCharacterExtra(dc, spacing);
        gdi::DrawTextA(dc, EffectText, length, EffectRect, gdi::DT_CALCRECT);
        EffectRect.right += 4;
        const std::int32_t width = innerWidthPixels(TargetForm);
        if (EffectRect.right > width)
            EffectRect.right = width;
        gdi::DrawTextA(dc, EffectText, length, EffectRect, 0);
        TargetForm.refresh();
        ++frame;
        if (const auto& observer = frameObserver()) {
            observer(Frame{frame, frameStart, spacing, step, hold, EffectRect});
        }

        do {
            // One pass runs even when drawing took over 20 ms, so events still get their turn.
            // They may hide the form, hence the test after each pass.
            waitPass(frameStart);
            if (!TargetForm.visible())
                return;
        } while (sinceFrameStart(frameStart) < kFrameMilliseconds);
    }
}

}  // namespace tambrel::modtxtEffect
