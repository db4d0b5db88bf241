#pragma once
// The base a control's code derives from. It turns the embedding interfaces
// into the notifications a control handles (InitProperties, ReadProperties,
// WriteProperties, Resize, Show) and gives the control what it calls
// (PropertyChanged, RaiseEvent, the ambient properties). Its surface is a
// container like a form: child controls and timers are placed on it.
//
// A control declares its identity on the class and its members once, in a
// table of member::Row that its module's type library is made from too:
//
//   constexpr member::Row kMembers[] = {
//       {"Level", 0x68030000, MemberKind::Property, Variant::Type::Int32, "Long",
//        "New_Level", "", {}, member::Stored::int16(5)},
//   };
//   class Gauge : public formsrt::ole::UserControl {
//   public:
//       static constexpr Guid classId = Guid::literal("{...}");
//       Gauge() : UserControl(QStringLiteral("Gauge"), kInterfaceId, kEventsId) {
//           declare(kMembers, [this](DispId) -> member::Access {
//               return {[this] { return Variant(level_); },
//                       [this](const Variant& v) { setLevel(v.toInt32()); }};
//           });
//       }
//   };
//
// Every host hook does nothing when no host is attached, so a control also
// works alone (in tests): it is then in run mode with a default font.

#include <QString>
#include <functional>
#include <memory>
#include <span>

#include <formsrt/core/font.h>
#include <formsrt/core/variant.h>
#include <formsrt/forms/container.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/comobject.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/control/bagaccess.h>
#include <formsrt/ole/control/dispatchtable.h>
#include <formsrt/ole/control/members.h>

namespace formsrt::ole {

class FORMSRT_EXPORT UserControl
    : public Container,
      public ComObject<IDispatch, IConnectionPoint, IConnectionPointContainer, IPersistPropertyBag,
                       IOleEmbedding> {
public:
    // source names the control in the errors its members raise; interfaceId
    // and eventsId are the ids of its default interface and of its default
    // event interface, which a host may ask for by those ids.
    UserControl(const QString& source, const Guid& interfaceId, const Guid& eventsId);
    ~UserControl() override;

    // ---- IDispatch, also as the default interface: answered from the declared rows ----
    HResult getIdOfName(const QString& name, DispId* id) noexcept final;
    HResult invoke(DispId id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                   ExceptionRecord* exception) noexcept final;

    // ---- IConnectionPoint: the default event source ----
    HResult advise(IDispatch* sink, std::uint32_t* cookie) noexcept final;
    HResult unadvise(std::uint32_t cookie) noexcept final;

    // ---- IConnectionPointContainer: the default event source by its id ----
    HResult findConnectionPoint(const Guid& eventsId, IConnectionPoint** point) noexcept final;

    // ---- IPersistPropertyBag ----
    HResult initNew(ExceptionRecord* exception) noexcept final;
    HResult load(IPropertyBag* bag, ExceptionRecord* exception) noexcept final;
    HResult save(IPropertyBag* bag, bool clearDirty, bool saveAll,
                 ExceptionRecord* exception) noexcept final;

    // ---- IOleEmbedding ----
    HResult setSite(IControlSite* site) noexcept final;
    HResult setParentWidget(QWidget* parent) noexcept final;
    HResult getWidget(QWidget** widget) noexcept final;
    HResult setExtent(double widthTwips, double heightTwips,
                      ExceptionRecord* exception) noexcept final;
    HResult show(ExceptionRecord* exception) noexcept final;

    // The control's size in twips, exactly as the host set it.
    double width() const;
    double height() const;
    // Whether a property changed since the last save that cleared it.
    bool isDirty() const;

    // What the control calls.
    // The host's run-mode flag; true without a host.
    bool ambientUserMode() const;
    // A copy of the host's ambient font (a default font without a host), so
    // the control may change it without changing the host's.
    std::shared_ptr<Font> ambientFont() const;
    // Any ambient property; empty when the host has none or there is no host.
    Variant ambient(DispId id) const;
    // Tells the host that property id changed (it marks its stored copy);
    // nothing without a host.
    void PropertyChanged(DispId id);
    // Delivers event id to every advised sink, in the order they advised,
    // each handler running to its end before the next.
    void RaiseEvent(DispId id, std::span<const Variant> args = {});

protected:
    // The control's members, once, before any host call: dispatch answers
    // the rows through what access gives for each id, and a property's writer
    // keeps the value, then lays out (layout, as the row says) and tells the
    // host. The rows MUST outlive the control (a constant table).
    void declare(std::span<const member::Row> rows,
                 const std::function<member::Access(DispId)>& access,
                 std::function<void()> layout = {});

    // The notifications. Errors are raised as RuntimeError and reach the host.
    // A new instance without stored settings: each stored row that
    // initialises keeps its default.
    virtual void InitProperties();
    // Stored settings are read, each stored row in the order of the rows; an
    // error ends the reading there.
    virtual void ReadProperties(const PropertyBagAccess& bag);
    // Settings are stored, each stored row in the order of the rows.
    virtual void WriteProperties(const PropertyBagAccess& bag);
    // The host resized the control (width(), height() give the new size).
    virtual void Resize() {}
    // The host showed the control; in run mode only.
    virtual void Show() {}

private:
    // The default interface is dual: its dispatch half is IDispatch itself.
    void* find(const Guid& interfaceId) noexcept final;
    HResult notify(const std::function<void()>& handler, ExceptionRecord* exception);
    Variant defaultOf(const member::Stored& stored) const;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt::ole
