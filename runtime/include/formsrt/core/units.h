#pragma once
// Twips (1/1440 inch), pixels and HIMETRIC (1/100 mm).

#include <cstdint>

namespace formsrt::units {

constexpr int kTwipsPerInch = 1440;

// The screen's twips per pixel: 1440 / logical dots per inch, 15 at 96 dpi.
// 15 when no screen is available.
int twipsPerPixelX();
int twipsPerPixelY();

// Twips to the nearest whole pixel (halves to even) and back.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(double pixels);
double pixelsToTwipsY(double pixels);

// 4680 twips <-> 8255 HIMETRIC, 735 <-> 1296; rounded to the nearest.
std::int32_t twipsToHimetric(double twips);
double himetricToTwips(std::int32_t himetric);

}  // namespace formsrt::units
