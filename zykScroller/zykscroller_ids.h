#pragma once
// The identities of the scrolling-text control: what a host stores and
// drives it by. A host includes this header and never links the library.
// These values are fixed for good; changing one breaks every stored form.

#include <cstdint>

#include <formsrt/ole/guid.h>

namespace zyk::ids {

using formsrt::ole::Guid;
using DispId = std::int32_t;

// The type library "Scroller" 1.0, locale 0x409.
inline constexpr Guid kTypeLibrary = Guid::literal("{0F884689-632F-4629-A83B-64E67B1E7CA7}");
inline constexpr std::uint16_t kTypeLibraryMajor = 1;
inline constexpr std::uint16_t kTypeLibraryMinor = 0;
inline constexpr std::uint32_t kTypeLibraryLocale = 0x409;

// The class zykScroller, its default interface _zykScroller and its default
// event source __zykScroller.
inline constexpr Guid kClass = Guid::literal("{E606B6DF-25BE-45B4-A0CB-DDB91FAD7866}");
inline constexpr Guid kInterface = Guid::literal("{CAD3E1B4-9B48-43C0-8D38-79D5C7D173FB}");
inline constexpr Guid kEvents = Guid::literal("{C7A0836E-1AB7-4691-B685-08C8AF8C166F}");
inline constexpr char kProgId[] = "Scroller.zykScroller";

// The two enumerations.
inline constexpr Guid kScrollTypes = Guid::literal("{69F0E9F1-45E9-47D7-BDEF-34654E646139}");
inline constexpr Guid kScrollerBorderStyles =
    Guid::literal("{609F3117-E5D4-41AD-9F45-C20AB205F13B}");

// Members of _zykScroller, in the order of the interface.
namespace dispid {
inline constexpr DispId kStartScroll = 0x6003000B;
inline constexpr DispId kStopScroll = 0x6003000C;
inline constexpr DispId kReset = 0x6003000D;
inline constexpr DispId kLoadTextFromFile = 0x6003000E;
inline constexpr DispId kText = 0x6803000A;
inline constexpr DispId kStopAfterOneScroll = 0x68030009;
inline constexpr DispId kAutoStart = 0x68030008;
inline constexpr DispId kScrollType = 0x68030007;
inline constexpr DispId kBackColor = 0x68030006;
inline constexpr DispId kForeColor = 0x68030005;
inline constexpr DispId kInterval = 0x68030004;
inline constexpr DispId kAmount = 0x68030003;
inline constexpr DispId kAlignment = 0x68030002;
inline constexpr DispId kBorder = 0x68030001;
inline constexpr DispId kFont = -512;  // the standard font dispatch id, 0xFFFFFE00
inline constexpr DispId kScrolling = 0x68030000;

// Events of __zykScroller; none has arguments.
inline constexpr DispId kOnCompleteScroll = 1;
inline constexpr DispId kOnStop = 2;
inline constexpr DispId kOnStart = 3;
}  // namespace dispid

// ScrollTypes: the direction the text moves. Members are spelled as the type
// library spells them.
enum ScrollTypes : std::int32_t {
    zykScrollup = 1,
    zykScrolldown = 2,
    zykScrollLeft = 3,
    zykScrollright = 4,
};

// ScrollerBorderStyles: scoped, since "None" is a common macro name.
enum class ScrollerBorderStyles : std::int32_t {
    None = 0,
    FixedSingle = 1,
};

}  // namespace zyk::ids
