// The control library as a self-registering component module: its type
// library, its toolbox picture and its version entries.
#include <array>

#include <formsrt/ole/control/server.h>
#include "zykScroller.h"
#include "zykscroller_members.h"

namespace {

using namespace formsrt::ole;
namespace dispid = zyk::ids::dispid;

// The members as their one table declares them.
constexpr auto kMembers = member::typeLibrary(zyk::members::kMembers);

// The ids are the ones the control passes to RaiseEvent; an event added there needs its row here
// for the type library to describe it.
constexpr MemberInfo kEvents[] = {
    {"OnCompleteScroll", dispid::kOnCompleteScroll, MemberKind::Event, "", "",
     "Occurs each time the control completes a full scroll"},
    {"OnStop", dispid::kOnStop, MemberKind::Event, "", "", ""},
    {"OnStart", dispid::kOnStart, MemberKind::Event, "", "", ""},
};

// Both interface ids are also handed to the UserControl constructor, so the type library and the
// running control name the same interfaces.
constexpr InterfaceInfo kInterfaces[] = {
    {"_zykScroller", zyk::ids::kInterface, kDual | kHidden | kNonExtensible | kOleAutomation,
     kMembers},
    {"__zykScroller", zyk::ids::kEvents, kDispatchOnly | kHidden | kNonExtensible, kEvents},
};

// Each member is described by its own name.
constexpr EnumValueInfo kScrollTypes[] = {
    {"zykScrollup", zyk::ids::zykScrollup, "zykScrollup"},
    {"zykScrolldown", zyk::ids::zykScrolldown, "zykScrolldown"},
    {"zykScrollLeft", zyk::ids::zykScrollLeft, "zykScrollLeft"},
    {"zykScrollright", zyk::ids::zykScrollright, "zykScrollright"},
};
// A scoped enumeration does not convert to an integer by itself, hence the casts.
constexpr EnumValueInfo kBorderStyles[] = {
    {"None", static_cast<std::int32_t>(zyk::ids::ScrollerBorderStyles::None), "None"},
    {"FixedSingle", static_cast<std::int32_t>(zyk::ids::ScrollerBorderStyles::FixedSingle),
     "FixedSingle"},
};
constexpr EnumInfo kEnums[] = {
    {"ScrollTypes", zyk::ids::kScrollTypes, kScrollTypes},
    {"ScrollerBorderStyles", zyk::ids::kScrollerBorderStyles, kBorderStyles},
};

// Ties the class id to its member interface and its event interface; both ids have to match a row
// in kInterfaces.
constexpr ClassInfo kClasses[] = {
    {"zykScroller", zyk::ids::kClass, zyk::ids::kProgId, true, zyk::ids::kInterface,
     zyk::ids::kEvents},
};

// The toolbox picture, 16 x 15: a framed strip with lines of text and an
// arrow pointing left, the way the text travels.
constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 15;
// Worked out during compilation: a missing row, or one more than a character short, stops the
// build instead of reading past a string.
constexpr auto kPicture = [] {
    constexpr const char* rows[kPictureHeight] = {
        "################",  //
        "#..............#",  //
        "#.XXXX.XXX.XX..#",  //
        "#..............#",  //
        "#.XX.XXXXX.XXX.#",  //
        "#..............#",  //
        "#...o..........#",  //
        "#..oo..........#",  //
        "#.oooooooooo...#",  //
        "#..oo..........#",  //
        "#...o..........#",  //
        "#..............#",  //
        "#.XXX.XX.XXXX..#",  //
        "#..............#",  //
        "################",  //
    };
    // Three bytes per pixel and no padding, 16 * 15 * 3 = 720 in all, with the top row first. The
    // pixel at column x of row y starts at (y * 16 + x) * 3, so the arrow's tip at column 2 of row
    // 8 starts at byte 390.
    std::array<std::uint8_t, kPictureWidth * kPictureHeight * 3> pixels{};
    std::size_t i = 0;
    for (const char* row : rows) {
        for (int x = 0; x < kPictureWidth; ++x) {
            // Blue, green, red.
            std::array<std::uint8_t, 3> bgr{0xC0, 0xC0, 0xC0};  // face
            // A dot matches none of the tests and keeps the face colour, as would any other
            // character.
            if (row[x] == '#')
                bgr = {0x80, 0x80, 0x80};  // frame
            else if (row[x] == 'X')
                bgr = {0x00, 0x00, 0x00};  // text
            else if (row[x] == 'o')
                bgr = {0xC0, 0x40, 0x00};  // arrow
            for (std::uint8_t c : bgr)
                pixels[i++] = c;
        }
    }
    return pixels;
}();

constexpr VersionEntry kVersion[] = {
    {"FileVersion", "1.00"},
    {"ProductVersion", "1.00"},
    {kSelfRegisterKey, ""},
};

// Filled by position, so the order has to follow ModuleInfo's members. The picture's width and
// height are the constants its array was sized with, which keeps the three in step.
constexpr ModuleInfo kModuleInfo{
    ModuleInfo::kAbiVersion,
    {zyk::ids::kTypeLibrary, "Scroller", "Scroller", zyk::ids::kTypeLibraryMajor,
     zyk::ids::kTypeLibraryMinor, zyk::ids::kTypeLibraryLocale, kClasses, kInterfaces, kEnums},
    {kPictureWidth, kPictureHeight, kPicture},
    kVersion,
};

}  // namespace

// Joins the tables to the class that implements them; the class id in kClasses and
// zykScroller::classId both come from ids::kClass.
FORMSRT_OLE_MODULE(kModuleInfo, zyk::zykScroller)
