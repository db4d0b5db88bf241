/*
 * Converts between twips, pixels and himetric units. The pixel conversions go through
 * twipsPerPixel, which asks the primary screen anew on each call, so results follow a change of
 * its resolution.
 */
#include <formsrt/core/units.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace formsrt::units {

namespace {
// At 96 dots per inch a pixel is 1440 / 96 = 15 twips, which is also the answer without a GUI
// application or screen; at 144 it is 10.
int twipsPerPixel(bool horizontal) {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return 15;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    if (dpi <= 0)
        return 15;
    return std::max(1, static_cast<int>(std::nearbyint(kTwipsPerInch / dpi)));
}
}  // namespace

int twipsPerPixelX() {
    return twipsPerPixel(true);
}
int twipsPerPixelY() {
    return twipsPerPixel(false);
}

int twipsToPixelsX(double twips) {
    return static_cast<int>(std::nearbyint(twips / twipsPerPixelX()));
}
int twipsToPixelsY(double twips) {
    return static_cast<int>(std::nearbyint(twips / twipsPerPixelY()));
}
double pixelsToTwipsX(double pixels) {
    return pixels * twipsPerPixelX();
}
double pixelsToTwipsY(double pixels) {
    return pixels * twipsPerPixelY();
}

// One pixel of 15 twips becomes 26 himetric (26.46 rounded), and himetricToTwips rounds 14.74 back
// to 15.
std::int32_t twipsToHimetric(double twips) {
    return static_cast<std::int32_t>(std::lround(twips * 2540.0 / kTwipsPerInch));
}
double himetricToTwips(std::int32_t himetric) {
    return std::round(himetric * static_cast<double>(kTwipsPerInch) / 2540.0);
}

}  // namespace formsrt::units
