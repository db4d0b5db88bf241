#pragma once
// A small control for the hosting tests: two value properties, a font, one
// method, one event, and a log of the notifications it received.

#include <memory>

#include <formsrt/core/font.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/ole/control/usercontrol.h>

namespace gauge {

using formsrt::ole::DispId;
using formsrt::ole::Guid;

constexpr DispId kCaption = 0x68030000;
constexpr DispId kLevel = 0x68030001;
constexpr DispId kLog = 0x68030002;
constexpr DispId kFont = formsrt::ole::dispid::kFont;
constexpr DispId kStep = 0x60030000;
constexpr DispId kStepped = 1;  // event, one argument: the new level

// The caption of a gauge whose show notification fails.
constexpr char kRefusesToShow[] = "refuses to show";

constexpr formsrt::Variant::Type kStepParameters[] = {formsrt::Variant::Type::Int32};

// The members, declared once for dispatch, the bag and the type library.
// clang-format off
constexpr formsrt::ole::member::Row kMembers[] = {
 // name       dispatch id kind                                       dispatch type                  type library  writer argument
 {"Caption", kCaption,  formsrt::ole::MemberKind::Property,            formsrt::Variant::Type::String, "String", "New_Caption",
     "", {}, formsrt::ole::member::Stored::string("Gauge")},
 {"Level",   kLevel,    formsrt::ole::MemberKind::Property,            formsrt::Variant::Type::Int32,  "Long",   "New_Level",
     "The level, never negative.", {}, formsrt::ole::member::Stored::int16(5)},
 {"Log",     kLog,      formsrt::ole::MemberKind::Property,            formsrt::Variant::Type::String, "String", ""},
 {"Font",    kFont,     formsrt::ole::MemberKind::PropertyByReference, formsrt::Variant::Type::Object, "Font",   "New_Font",
     "Returns a Font object.", {}, formsrt::ole::member::Stored::ambientFont()},
 {"Step",    kStep,     formsrt::ole::MemberKind::Method,              formsrt::Variant::Type::Empty,  "Long",   "By As Long",
     "", kStepParameters},
};
// clang-format on

constexpr Guid kLibraryId = Guid::literal("{3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
constexpr Guid kInterfaceId = Guid::literal("{3B7C1D21-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
constexpr Guid kEventsId = Guid::literal("{3B7C1D22-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");

class Gauge : public formsrt::ole::UserControl {
public:
    static constexpr Guid classId = Guid::literal("{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
    Gauge();
    ~Gauge() override;

protected:
    void InitProperties() override;
    void ReadProperties(const formsrt::ole::PropertyBagAccess& bag) override;
    void Resize() override;
    void Show() override;

private:
    formsrt::ole::member::Access access(DispId id);
    void setLevel(std::int32_t level);
    void note(const QString& what);
    formsrt::TextBox* caption_;  // a child on the surface
    std::int32_t level_ = 0;
    std::shared_ptr<formsrt::Font> font_;
    QString log_;
};

// A control whose construction fails, so its factory refuses.
class Refusing : public formsrt::ole::UserControl {
public:
    static constexpr Guid classId = Guid::literal("{3B7C1D24-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
    Refusing();
};

}  // namespace gauge
