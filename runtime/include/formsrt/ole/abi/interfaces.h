#pragma once
// The binary interface between separately built component modules and their
// hosts. Both sides link the same libformsrt, so values cross as
// formsrt::Variant and texts as QString; nothing else is shared.
//
// Rules for every call declared here:
// - No C++ exception crosses an interface call: every method is noexcept and
//   reports through its HResult (and, for dispatch calls, an ExceptionRecord).
// - All calls happen on the one user-interface thread.
// - Out pointers are written only on success; an interface handed out through
//   an out pointer carries one reference that the receiver MUST release.

#include <QString>
#include <cstdint>
#include <span>
#include <utility>

#include <formsrt/core/variant.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/guid.h>

class QWidget;

namespace formsrt::ole {

enum class HResult : std::uint32_t {
    Ok = 0,
    False = 1,
    NotImplemented = 0x80004001,
    NoInterface = 0x80004002,
    Pointer = 0x80004003,
    Fail = 0x80004005,
    Unexpected = 0x8000FFFF,
    InvalidArgument = 0x80070057,
    OutOfMemory = 0x8007000E,
    NoAggregation = 0x80040110,
    ClassNotAvailable = 0x80040111,
    NoConnection = 0x80040200,
    // Dispatch errors, one for each way a late-bound call can fail.
    MemberNotFound = 0x80020003,
    TypeMismatch = 0x80020005,
    UnknownName = 0x80020006,
    ExceptionOccurred = 0x80020009,
    Overflow = 0x8002000A,
    BadParamCount = 0x8002000E,
};

constexpr bool succeeded(HResult hr) {
    return (static_cast<std::uint32_t>(hr) & 0x80000000u) == 0;
}
// "MemberNotFound (0x80020003)" and the like, for messages.
FORMSRT_EXPORT QString hresultText(HResult hr);

using DispId = std::int32_t;

namespace dispid {
constexpr DispId kValue = 0;
constexpr DispId kUnknown = -1;
constexpr DispId kFont = -512;  // the standard font property
constexpr DispId kAmbientBackColor = -701;
constexpr DispId kAmbientFont = -703;
constexpr DispId kAmbientForeColor = -704;
constexpr DispId kAmbientUserMode = -709;
// The extender's own members, answered by the host's wrapper of a control.
constexpr DispId kExtenderName = static_cast<DispId>(0x80010000);
constexpr DispId kExtenderVisible = static_cast<DispId>(0x80010007);
constexpr DispId kExtenderLeft = static_cast<DispId>(0x80010100);
constexpr DispId kExtenderTop = static_cast<DispId>(0x80010101);
constexpr DispId kExtenderWidth = static_cast<DispId>(0x80010102);
constexpr DispId kExtenderHeight = static_cast<DispId>(0x80010103);
constexpr DispId kExtenderTabIndex = static_cast<DispId>(0x8001000F);
}  // namespace dispid

// How a dispatch id is invoked.
enum class InvokeKind : std::uint16_t {
    Method = 1,
    PropertyGet = 2,
    PropertyPut = 4,     // args holds the one value
    PropertyPutRef = 8,  // args holds the one object, assigned by reference
};

// What a member raised, filled when invoke answers ExceptionOccurred (and,
// for a conversion that failed, TypeMismatch or Overflow).
struct ExceptionRecord {
    std::int32_t number = 0;
    QString description;
    QString source;
};

class IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00000000-0000-0000-C000-000000000046}");
    // Writes an interface of this object with one new reference, or answers
    // NoInterface and writes nullptr.
    virtual HResult queryInterface(const Guid& interfaceId, void** object) noexcept = 0;
    virtual std::uint32_t addRef() noexcept = 0;
    // The object deletes itself when the count reaches zero; the caller MUST
    // NOT touch the pointer after its last release.
    virtual std::uint32_t release() noexcept = 0;

protected:
    ~IUnknown() = default;  // only release() destroys
};

class IClassFactory : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00000001-0000-0000-C000-000000000046}");
    // outer MUST be nullptr (no aggregation). On success *object holds the
    // new instance's iid interface with one reference.
    virtual HResult createInstance(IUnknown* outer, const Guid& interfaceId,
                                   void** object) noexcept = 0;
    // lock(true) keeps the module loaded without any instance; each lock(true)
    // MUST be matched by one lock(false).
    virtual HResult lockServer(bool lock) noexcept = 0;

protected:
    ~IClassFactory() = default;
};

class IDispatch : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{00020400-0000-0000-C000-000000000046}");
    // A member's name (matched without regard to case) to its dispatch id;
    // UnknownName when there is none.
    virtual HResult getIdOfName(const QString& name, DispId* id) noexcept = 0;
    // Invokes member id. args are in the order of the member's parameters
    // (for a put, the one value). result may be nullptr when the caller wants
    // none; exception may be nullptr when the caller wants no record.
    // Answers MemberNotFound (no such id, or not of that kind), BadParamCount,
    // TypeMismatch (an argument that does not convert to the member's type),
    // Overflow (an argument outside the range of the member's type), or
    // ExceptionOccurred (the member raised; *exception says what).
    virtual HResult invoke(DispId id, InvokeKind kind, std::span<const Variant> args,
                           Variant* result, ExceptionRecord* exception) noexcept = 0;

protected:
    ~IDispatch() = default;
};

// The control's default event source. Events reach each advised sink as
// sink->invoke(eventId, InvokeKind::Method, args, nullptr, ...), one at a
// time and synchronously; what a sink answers does not stop the others.
class IConnectionPoint : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    // The source holds a reference to sink until unadvise. *cookie is never 0.
    virtual HResult advise(IDispatch* sink, std::uint32_t* cookie) noexcept = 0;
    // Every advise MUST be matched by one unadvise before the host lets the
    // control go; NoConnection for a cookie that is not advised.
    virtual HResult unadvise(std::uint32_t cookie) noexcept = 0;

protected:
    ~IConnectionPoint() = default;
};

// Finds a control's event source by the id of the event interface that its
// sinks receive, as a host that knows the control's events id asks for it.
class IConnectionPointContainer : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    // The event source whose sinks receive eventsId, with one reference, or
    // NoConnection and nullptr when the object raises no such events.
    virtual HResult findConnectionPoint(const Guid& eventsId,
                                        IConnectionPoint** point) noexcept = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// The host's store of one control's settings.
class IPropertyBag : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{55272A00-42CB-11CE-8135-00AA004BB851}");
    // Names are matched without regard to case. InvalidArgument when the bag
    // holds no entry of that name (the control then uses its default).
    virtual HResult read(const QString& name, Variant* value) noexcept = 0;
    // Stores value under name, replacing an entry of that name.
    virtual HResult write(const QString& name, const Variant& value) noexcept = 0;

protected:
    ~IPropertyBag() = default;
};

class IPersistPropertyBag : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{37D84F60-42CB-11CE-8135-00AA004BB851}");
    // Exactly one of initNew or load, once, after the site is set and before
    // anything else. A failure arrives as ExceptionOccurred with the record
    // filled; the entries read before it keep their effect.
    virtual HResult initNew(ExceptionRecord* exception) noexcept = 0;
    virtual HResult load(IPropertyBag* bag, ExceptionRecord* exception) noexcept = 0;
    // May come any time after initNew/load. The control writes only values
    // that differ from their defaults; clearDirty resets its changed flag,
    // saveAll asks it to write every value, default or not.
    virtual HResult save(IPropertyBag* bag, bool clearDirty, bool saveAll,
                         ExceptionRecord* exception) noexcept = 0;

protected:
    ~IPersistPropertyBag() = default;
};

// Implemented by the host, one per placed control.
class IControlSite : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{7E1A5C3B-2F4D-4B8E-9A61-3C0D5E7F8A21}");
    // An ambient property by its standard id (dispid::kAmbient*); the host
    // answers MemberNotFound for one it does not offer.
    virtual HResult getAmbient(DispId id, Variant* value) noexcept = 0;
    // The control's property id has changed: the host marks its stored copy
    // of the control as changed.
    virtual HResult onChanged(DispId id) noexcept = 0;

protected:
    ~IControlSite() = default;
};

// Implemented by the control: how the host embeds it.
//
// Lifecycle, in this order: setSite(site) (the control may read ambients from
// then on), initNew or load, setParentWidget, setExtent, show when it becomes
// visible (again each time it is shown); save at any time. Before its last
// release the host MUST call setSite(nullptr), which also drops any parent.
class IOleEmbedding : public IUnknown {
public:
    static constexpr Guid iid = Guid::literal("{4F2B9D10-8C3E-4A57-B6D2-91E0A4C7F35B}");
    // The control holds a reference to site while attached; nullptr detaches.
    virtual HResult setSite(IControlSite* site) noexcept = 0;
    // The control's surface becomes a child of parent (nullptr: no parent).
    // The surface belongs to the control: the host may place it but MUST NOT
    // delete it.
    virtual HResult setParentWidget(QWidget* parent) noexcept = 0;
    // The control's surface, valid until the control's last release.
    virtual HResult getWidget(QWidget** widget) noexcept = 0;
    // The host's size of the control in twips, exactly as set: the control
    // resizes its surface and handles its resize notification. An error the
    // control raised while handling it: ExceptionOccurred, the size is set.
    virtual HResult setExtent(double widthTwips, double heightTwips,
                              ExceptionRecord* exception) noexcept = 0;
    // The control has been shown; it acts on this in run mode only. Errors
    // as for setExtent.
    virtual HResult show(ExceptionRecord* exception) noexcept = 0;

protected:
    ~IOleEmbedding() = default;
};

// An owning reference to an interface: release() on destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over one reference that p already carries (as from an out pointer).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref share(T* p) {
        if (p)
            p->addRef();
        return adopt(p);
    }
    Ref(const Ref& other) : p_(other.p_) {
        if (p_)
            p_->addRef();
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() { reset(); }

    void reset() {
        if (T* p = std::exchange(p_, nullptr))
            p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Another interface of the same object; empty when it has none.
    template <class U>
    Ref<U> query() const {
        void* raw = nullptr;
        if (!p_ || !succeeded(p_->queryInterface(U::iid, &raw)))
            return {};
        return Ref<U>::adopt(static_cast<U*>(raw));
    }

private:
    T* p_ = nullptr;
};

}  // namespace formsrt::ole
