#include <formsrt/gdi/gdi.h>

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <unordered_map>

#include <formsrt/core/color.h>
#include <formsrt/core/error.h>

namespace formsrt::gdi {

namespace {

QColor toQColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct BrushTable {
    std::unordered_map<HBRUSH, COLORREF> brushes;
    HBRUSH next = 1;
};
BrushTable& brushTable() {
    static BrushTable table;
    return table;
}

QRect toQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

DeviceContext::DeviceContext(std::function<QPaintDevice*()> surface, std::function<QFont()> font)
    : surface_(std::move(surface)), font_(std::move(font)) {}

QPaintDevice* DeviceContext::surface() const {
    return surface_ ? surface_() : nullptr;
}

DeviceContext::~DeviceContext() = default;

QFont DeviceContext::font() const {
    return font_ ? font_() : QFont();
}

HBRUSH CreateSolidBrush(COLORREF color) {
    BrushTable& t = brushTable();
    const HBRUSH h = t.next++;
    t.brushes.emplace(h, color & 0x00FFFFFF);
    return h;
}

bool DeleteObject(HBRUSH brush) {
    return brushTable().brushes.erase(brush) == 1;
}

int liveBrushCount() {
    return static_cast<int>(brushTable().brushes.size());
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!dc)
        return 0xFFFFFFFF;
    const COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

int SetTextCharacterExtra(HDC dc, int extra) {
    if (!dc)
        return 0x80000000;
    const int previous = dc->characterExtra;
    dc->characterExtra = extra;
    return previous;
}

bool FillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    const auto& brushes = brushTable().brushes;
    const auto it = brushes.find(brush);
    if (!dc || !dc->surface() || it == brushes.end())
        return false;
    const QRect r = toQRect(rect);
    if (r.isEmpty())
        return true;
    QPainter painter(dc->surface());
    painter.fillRect(r, toQColor(it->second));
    return true;
}

int DrawTextA(HDC dc, const QString& text, int count, RECT& rect, std::uint32_t format) {
    if (!dc || !dc->surface())
        return 0;
    const QString shown = count < 0 ? text : text.left(count);
    const QFont font = dc->font();
    const QFontMetrics metrics(font, dc->surface());

    if (format & DT_CALCRECT) {
        // Every character, the last included, is followed by the extra space.
        int width = 0;
        for (const QChar c : shown)
            width += metrics.horizontalAdvance(c) + dc->characterExtra;
        rect.right = rect.left + width;
        rect.bottom = rect.top + metrics.height();
        return metrics.height();
    }

    const QRect clip = toQRect(rect);
    if (clip.isEmpty() || shown.isEmpty())
        return metrics.height();
    QPainter painter(dc->surface());
    painter.setClipRect(clip);
    painter.setFont(font);
    painter.setPen(toQColor(dc->textColor));
    int x = rect.left;
    for (const QChar c : shown) {
        painter.drawText(x, rect.top + metrics.ascent(), QString(c));
        x += metrics.horizontalAdvance(c) + dc->characterExtra;
    }
    return metrics.height();
}

namespace {
COLORREF fromQColor(const QColor& c) {
    return static_cast<COLORREF>(c.red() | c.green() << 8 | c.blue() << 16);
}
}  // namespace

COLORREF GetSysColor(int index) {
    try {
        return fromQColor(color::systemColor(index));
    } catch (const RuntimeError&) {
        return 0;
    }
}

long OleTranslateColor(std::uint32_t value, void* /*palette*/, COLORREF* result) {
    constexpr long kInvalidArgument = 0x80070057L;
    if (!result || !color::isValid(value))
        return kInvalidArgument;
    *result = fromQColor(color::toQColor(value));
    return 0;
}

namespace {
std::function<std::uint32_t()>& timeSource() {
    static std::function<std::uint32_t()> source;
    return source;
}
}  // namespace

std::uint32_t timeGetTime() {
    if (const auto& source = timeSource())
        return source();
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(origin.elapsed());
}

void setTimeSource(std::function<std::uint32_t()> source) {
    timeSource() = std::move(source);
}

}  // namespace formsrt::gdi
