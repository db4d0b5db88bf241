#pragma once
// Twips (1/1440 inch), pixels and HIMETRIC (1/100 mm).

#include <cstdint>

#include <formsrt/formsrt_export.h>

namespace formsrt::units {

constexpr int kTwipsPerInch = 1440;

// The screen's twips per pixel: 1440 / logical dots per inch, 15 at 96 dpi.
// 15 when no screen is available.
FORMSRT_EXPORT int twipsPerPixelX();
FORMSRT_EXPORT int twipsPerPixelY();

// Twips to the nearest whole pixel (halves to even) and back.
FORMSRT_EXPORT int twipsToPixelsX(double twips);
FORMSRT_EXPORT int twipsToPixelsY(double twips);
FORMSRT_EXPORT double pixelsToTwipsX(double pixels);
FORMSRT_EXPORT double pixelsToTwipsY(double pixels);

// 4680 twips <-> 8255 HIMETRIC, 735 <-> 1296; rounded to the nearest.
FORMSRT_EXPORT std::int32_t twipsToHimetric(double twips);
FORMSRT_EXPORT double himetricToTwips(std::int32_t himetric);

}  // namespace formsrt::units
