#pragma once
// Colours as the forms keep them: a 32-bit &H00BBGGRR value, or &H800000nn
// naming entry nn of the system colour table.

#include <QColor>
#include <cstdint>

#include <formsrt/formsrt_export.h>

namespace formsrt {

using OleColor = std::uint32_t;

namespace color {

// The system colours the forms use by name.
constexpr OleColor kWindowBackground = 0x80000005;
constexpr OleColor kWindowText = 0x80000008;
constexpr OleColor kButtonFace = 0x8000000F;
constexpr OleColor kButtonText = 0x80000012;

constexpr OleColor rgb(int red, int green, int blue) {
    return static_cast<OleColor>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// True for a plain RGB value and for a system colour the table knows.
FORMSRT_EXPORT bool isValid(OleColor value);
// Raises "Invalid property value" (380) unless isValid(value).
FORMSRT_EXPORT void check(OleColor value);
// The colour a value shows; raises 380 for an invalid one.
FORMSRT_EXPORT QColor toQColor(OleColor value);
// Entry index of the system colour table (0x0F button face, 0x08 window text, ...);
// raises 380 outside the table. Entries with a like role in the desktop's
// palette take its colour when the desktop gives a palette (a platform
// theme, or one set on the application); otherwise, and for the rest, a
// fixed table of a standard light theme.
FORMSRT_EXPORT QColor systemColor(int index);

}  // namespace color
}  // namespace formsrt
