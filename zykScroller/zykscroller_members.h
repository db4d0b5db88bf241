#pragma once
// The members of _zykScroller, in the order of the interface: the one list
// that the type library, dispatch and the property bag read. A writer that
// changes how the text is laid out lays it out again, before or after it
// tells the host as the row says; the bag holds the stored rows, read and
// written in this order.

#include <cstdint>

#include <formsrt/core/color.h>
#include <formsrt/ole/control/members.h>
#include <zykScroller/ids.h>

namespace zyk::members {

using formsrt::Variant;
using formsrt::ole::member::Layout;
using formsrt::ole::member::Notice;
using formsrt::ole::member::Row;
using formsrt::ole::member::Stored;
using T = Variant::Type;
namespace dispid = ids::dispid;

constexpr auto M = formsrt::ole::MemberKind::Method;
constexpr auto P = formsrt::ole::MemberKind::Property;
constexpr auto ByRef = formsrt::ole::MemberKind::PropertyByReference;

// Colours are stored as 32-bit integers; system colours have the top bit set.
constexpr Stored storedColor(formsrt::OleColor color) {
    return Stored::int32(static_cast<std::int32_t>(color));
}

inline constexpr T kFileParameter[] = {T::String};

// clang-format off
inline constexpr Row kMembers[] = {
 // name                  dispatch id                   kind   dispatch    type library            writer argument
 //    description, method parameters, stored default, layout, notice
 {"StartScroll",        dispid::kStartScroll,         M,     T::Empty,   "",                     ""},
 {"StopScroll",         dispid::kStopScroll,          M,     T::Empty,   "",                     ""},
 {"Reset",              dispid::kReset,               M,     T::Empty,   "",                     ""},
 {"LoadTextFromFile",   dispid::kLoadTextFromFile,    M,     T::Empty,   "Boolean",              "ByRef sFile As String",
     "", kFileParameter},
 {"Text",               dispid::kText,                P,     T::String,  "String",               "New_Text",
     "", {}, Stored::string("Quillane Scroller"), Layout::BeforeNotice, Notice::None},
 {"StopAfterOneScroll", dispid::kStopAfterOneScroll,  P,     T::Boolean, "Boolean",              "New_StopAfterOneScroll",
     "", {}, Stored::int16(0)},
 {"AutoStart",          dispid::kAutoStart,           P,     T::Boolean, "Boolean",              "New_AutoStart",
     "", {}, Stored::boolean(true)},
 {"ScrollType",         dispid::kScrollType,          P,     T::Int32,   "ScrollTypes",          "New_ScrollType",
     "", {}, Stored::int16(1), Layout::BeforeNotice},
 {"BackColor",          dispid::kBackColor,           P,     T::Int32,   "OLE_COLOR",            "New_BackColor",
     "Returns/sets the background color used to display text and graphics in an object.",
     {}, storedColor(formsrt::color::kButtonFace)},
 {"ForeColor",          dispid::kForeColor,           P,     T::Int32,   "OLE_COLOR",            "New_ForeColor",
     "Returns/sets the foreground color used to display text and graphics in an object.",
     {}, storedColor(formsrt::color::kWindowText)},
 {"Interval",           dispid::kInterval,            P,     T::Int32,   "Long",                 "New_Interval",
     "Returns/sets the number of milliseconds between calls to a Timer control's Timer event.",
     {}, Stored::int16(50)},
 {"Amount",             dispid::kAmount,              P,     T::Empty,   "Variant",              "New_Amount",
     "", {}, Stored::int16(25)},
 // A new instance keeps the text box's left alignment.
 {"Alignment",          dispid::kAlignment,           P,     T::Int32,   "AlignmentConstants",   "New_Alignment",
     "Returns/sets the alignment of a CheckBox or OptionButton, or a control's text.",
     {}, Stored::int16(2).notInitialised(), Layout::BeforeNotice},
 {"Border",             dispid::kBorder,              P,     T::Int32,   "ScrollerBorderStyles", "New_Border",
     "Returns/sets the border style for an object.",
     {}, Stored::int16(0)},
 // A new instance keeps the text box's own font.
 {"Font",               dispid::kFont,                ByRef, T::Object,  "Font",                 "New_Font",
     "Returns a Font object.",
     {}, Stored::ambientFont().notInitialised(), Layout::AfterNotice},
 {"Scrolling",          dispid::kScrolling,           P,     T::Boolean, "Boolean",              "New_Scrolling",
     "Returns/sets a value that determines whether an object can respond to user-generated events.",
     {}, Stored::boolean(false)},
};
// clang-format on

}  // namespace zyk::members
