#include <formsrt/core/color.h>

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <array>
#include <optional>

#include <formsrt/core/error.h>

namespace formsrt::color {

namespace {
constexpr OleColor kSystemFlag = 0x80000000;

// The system colours of a standard desktop theme, as &H00RRGGBB for reading;
// index 25 is unused and reads black.
constexpr std::array<std::uint32_t, 31> kSystemTable = {
    0xC8C8C8,  // 0x00 scroll bar
    0x000000,  // 0x01 desktop
    0x99B4D1,  // 0x02 active caption
    0xBFCDDB,  // 0x03 inactive caption
    0xF0F0F0,  // 0x04 menu
    0xFFFFFF,  // 0x05 window background
    0x646464,  // 0x06 window frame
    0x000000,  // 0x07 menu text
    0x000000,  // 0x08 window text
    0x000000,  // 0x09 caption text
    0xB4B4B4,  // 0x0A active border
    0xF4F7FC,  // 0x0B inactive border
    0xABABAB,  // 0x0C application workspace
    0x3399FF,  // 0x0D highlight
    0xFFFFFF,  // 0x0E highlight text
    0xF0F0F0,  // 0x0F button face
    0xA0A0A0,  // 0x10 button shadow
    0x6D6D6D,  // 0x11 grey text
    0x000000,  // 0x12 button text
    0x434E54,  // 0x13 inactive caption text
    0xFFFFFF,  // 0x14 button highlight
    0x696969,  // 0x15 3D dark shadow
    0xE3E3E3,  // 0x16 3D light
    0x000000,  // 0x17 tool tip text
    0xFFFFE1,  // 0x18 tool tip background
    0x000000,  // 0x19 unused
    0x0066CC,  // 0x1A hot-tracked item
    0xB9D1EA,  // 0x1B active caption gradient
    0xD7E4F2,  // 0x1C inactive caption gradient
    0x3399FF,  // 0x1D menu highlight
    0xF0F0F0,  // 0x1E menu bar
};
// The desktop palette's colour for each entry, where one has the same
// meaning; the others always come from the table.
struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;  // NoRole: the table's colour
};
constexpr PaletteEntry kFromTable{QPalette::Active, QPalette::NoRole};
constexpr PaletteEntry active(QPalette::ColorRole role) {
    return {QPalette::Active, role};
}
constexpr std::array<PaletteEntry, kSystemTable.size()> kPaletteRoles = {
    active(QPalette::Button),                    // 0x00 scroll bar
    kFromTable,                                  // 0x01 desktop
    active(QPalette::Highlight),                 // 0x02 active caption
    kFromTable,                                  // 0x03 inactive caption
    active(QPalette::Window),                    // 0x04 menu
    active(QPalette::Base),                      // 0x05 window background
    active(QPalette::Dark),                      // 0x06 window frame
    active(QPalette::WindowText),                // 0x07 menu text
    active(QPalette::Text),                      // 0x08 window text
    active(QPalette::HighlightedText),           // 0x09 caption text
    kFromTable,                                  // 0x0A active border
    kFromTable,                                  // 0x0B inactive border
    active(QPalette::Mid),                       // 0x0C application workspace
    active(QPalette::Highlight),                 // 0x0D highlight
    active(QPalette::HighlightedText),           // 0x0E highlight text
    active(QPalette::Button),                    // 0x0F button face
    active(QPalette::Dark),                      // 0x10 button shadow
    {QPalette::Disabled, QPalette::WindowText},  // 0x11 grey text
    active(QPalette::ButtonText),                // 0x12 button text
    kFromTable,                                  // 0x13 inactive caption text
    active(QPalette::Light),                     // 0x14 button highlight
    active(QPalette::Shadow),                    // 0x15 3D dark shadow
    active(QPalette::Midlight),                  // 0x16 3D light
    active(QPalette::ToolTipText),               // 0x17 tool tip text
    active(QPalette::ToolTipBase),               // 0x18 tool tip background
    kFromTable,                                  // 0x19 unused
    active(QPalette::Link),                      // 0x1A hot-tracked item
    kFromTable,                                  // 0x1B active caption gradient
    kFromTable,                                  // 0x1C inactive caption gradient
    active(QPalette::Highlight),                 // 0x1D menu highlight
    active(QPalette::Window),                    // 0x1E menu bar
};

// Whether a style is one of Qt's own, whose standard palette is no
// desktop's: a proxy (the run time's menu-bar style) counts as its base.
bool isQtsOwnStyle(const QStyle* style) {
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    const QString name = style->name();
    return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// The desktop's palette, when it gives one: a platform theme's, one the
// program was given, or the standard palette of a desktop's own style (a
// dark style's, say). With Qt's own style and nothing else, the
// application's palette is just that style's, and the fixed table stands.
// The style builds its palette anew at each asking, and a window's first
// showing reads a hundred system colours: the comparison is made again only
// when the application's palette or style has changed.
std::optional<QPalette> desktopPalette() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    struct Compared {
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool own = false;
    };
    static Compared last;
    QPalette palette = QApplication::palette();
    const QStyle* style = QApplication::style();
    if (palette.cacheKey() != last.palette || style != last.style) {
        last = {palette.cacheKey(), style,
                !isQtsOwnStyle(style) || palette != style->standardPalette()};
    }
    if (!last.own)
        return std::nullopt;
    return palette;
}

}  // namespace

bool isValid(OleColor value) {
    if ((value & 0xFF000000) == 0)
        return true;
    return (value & 0xFFFFFF00) == kSystemFlag && (value & 0xFF) < kSystemTable.size();
}

void check(OleColor value) {
    if (!isValid(value))
        raise(ErrorNumber::InvalidPropertyValue);
}

QColor systemColor(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kSystemTable.size())
        raise(ErrorNumber::InvalidPropertyValue);
    const auto entry = static_cast<std::size_t>(index);
    const PaletteEntry from = kPaletteRoles[entry];
    if (from.role != QPalette::NoRole) {
        if (const std::optional<QPalette> palette = desktopPalette())
            return palette->color(from.group, from.role);
    }
    return QColor::fromRgb(kSystemTable[entry]);
}

QColor toQColor(OleColor value) {
    check(value);
    if (value & kSystemFlag)
        return systemColor(static_cast<int>(value & 0xFF));
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

}  // namespace formsrt::color
