#pragma once
// The drawing and timing calls of the text effect, on a surface's QPainter.
// Handles are opaque to the caller; every call on a null or stale handle does
// nothing and reports failure, as the effect ignores these results anyway.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include <formsrt/formsrt_export.h>

class QFont;
class QPaintDevice;

namespace formsrt::gdi {

class DeviceContext;
using HDC = DeviceContext*;
using HBRUSH = std::uint32_t;    // 0 is no brush
using COLORREF = std::uint32_t;  // &H00BBGGRR

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const RECT&) const = default;
};

constexpr std::uint32_t DT_CALCRECT = 0x400;
constexpr int COLOR_BTNFACE = 15;

// A drawing context on one surface (a form's backing image). The surface and
// its font are asked for at each call, as a surface may be re-allocated when
// its window is resized; a null surface makes every call do nothing.
class FORMSRT_EXPORT DeviceContext {
public:
    DeviceContext(std::function<QPaintDevice*()> surface, std::function<QFont()> font);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    COLORREF textColor = 0;
    int characterExtra = 0;
    QPaintDevice* surface() const;
    QFont font() const;

private:
    std::function<QPaintDevice*()> surface_;
    std::function<QFont()> font_;
};

FORMSRT_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
FORMSRT_EXPORT bool DeleteObject(HBRUSH brush);
FORMSRT_EXPORT int liveBrushCount();  // brushes created and not yet deleted

FORMSRT_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);  // gives the previous colour
FORMSRT_EXPORT int SetTextCharacterExtra(HDC dc, int extra);   // gives the previous extra
FORMSRT_EXPORT bool FillRect(HDC dc, const RECT& rect, HBRUSH brush);
// With DT_CALCRECT: sets rect's right and bottom to what text needs from its
// left and top, and draws nothing. With 0: draws text at rect's top left,
// clipped to rect. Gives the text's height in pixels.
FORMSRT_EXPORT int DrawTextA(HDC dc, const QString& text, int count, RECT& rect,
                             std::uint32_t format);

// System colour nn (as in &H800000nn) as an RGB value.
FORMSRT_EXPORT COLORREF GetSysColor(int index);
// Plain colours unchanged, system colours (top bit set) through the system
// table; 0 on success, an error code (and result untouched) otherwise.
FORMSRT_EXPORT long OleTranslateColor(std::uint32_t color, void* palette, COLORREF* result);

// Milliseconds from a fixed origin; a 32-bit count that wraps.
FORMSRT_EXPORT std::uint32_t timeGetTime();
// Replaces the clock behind timeGetTime (an empty function restores the
// real one), so a run can be replayed without waiting in real time.
FORMSRT_EXPORT void setTimeSource(std::function<std::uint32_t()> source);

}  // namespace formsrt::gdi
