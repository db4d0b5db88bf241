#pragma once
// The letter-spacing text effect: draws a line of text straight onto a form's
// surface, closing its letters up frame by frame and easing them back apart.
// A run is synchronous and lets pending events run between frames; it ends
// early as soon as the form is no longer visible.

#include <QString>
#include <cstdint>
#include <functional>

#include <formsrt/gdi/gdi.h>

namespace formsrt {
class Form;
}

namespace tambrel::modtxtEffect {

// The area of the last frame's text, shared by all runs (nested ones too).
extern formsrt::gdi::RECT EffectRect;

void TextEffect(formsrt::Form& TargetForm, QString EffectText, std::int32_t X, std::int32_t Y,
                std::int16_t Endless, std::int32_t StartSpacing, std::int32_t FinalSpacing,
                std::uint32_t TextColor);

// What one frame did, for whoever watches the runs (tests, benchmarks).
struct Frame {
    int number;           // from 1 within its run
    std::uint32_t start;  // the clock at the frame's start
    std::int32_t spacing;
    std::int32_t step;
    std::int32_t hold;
    formsrt::gdi::RECT rect;  // EffectRect as drawn
};
// Called after every frame is drawn; an empty function stops the watching.
void setFrameObserver(std::function<void(const Frame&)> observer);

}  // namespace tambrel::modtxtEffect
