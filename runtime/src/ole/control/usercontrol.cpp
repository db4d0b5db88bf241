/*
 * Implements the control's half of an embedding: the host's calls for members, events,
 * persistence, placement and showing arrive here as noexcept methods that answer with result
 * codes. declare() fills the table of members that invoke() serves, and the property methods at
 * the end walk the same rows, so until it has run they have nothing to initialise, load or save.
 * Handlers that may raise run through notify(), which turns the error into an exception record. In
 * the other direction, PropertyChanged() tells the site and RaiseEvent() tells the advised sinks,
 * while ambient() asks the site for the host's settings.
 */
#include <formsrt/ole/control/usercontrol.h>

#include <QWidget>
#include <new>
#include <vector>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>

namespace formsrt::ole {

struct UserControl::Private {
    Private(const QString& name, const Guid& defaultInterface, const Guid& defaultEvents)
        : members(name), source(name), interfaceId(defaultInterface), eventsId(defaultEvents) {}
    DispatchTable members;
    QString source;
    Guid interfaceId;
    Guid eventsId;
    Ref<IControlSite> site;
    struct Sink {
        std::uint32_t cookie;
        Ref<IDispatch> sink;
    };
    // Sinks in the order they were advised, which is also the order events reach them.
    std::vector<Sink> sinks;
    // Counting from 1 leaves 0 free to mean "not advised", which is how OleControlSite reads its
    // cookie.
    std::uint32_t nextCookie = 1;
    // The size in twips as last given to setExtent(), not read back from the widget.
    double width = 0;
    double height = 0;
    bool dirty = false;
    // The declared members and, in the same order, how each is reached.
    std::span<const member::Row> rows;
    std::vector<member::Access> access;
    std::function<void()> layout;
};

UserControl::UserControl(const QString& source, const Guid& interfaceId, const Guid& eventsId)
    : Container(nullptr), d(new Private(source, interfaceId, eventsId)) {}

UserControl::~UserControl() = default;

// The control's own default interface is its IDispatch under a second id, so both lead to the same
// dispatch table.
void* UserControl::find(const Guid& interfaceId) noexcept {
    if (interfaceId == d->interfaceId)
        return static_cast<IDispatch*>(this);
    return ComObject::find(interfaceId);
}

HResult UserControl::getIdOfName(const QString& name, DispId* id) noexcept {
    return d->members.getIdOfName(name, id);
}

HResult UserControl::invoke(DispId id, InvokeKind kind, std::span<const Variant> args,
                            Variant* result, ExceptionRecord* exception) noexcept {
    // A host's call may drop the last outside reference (a handler letting
    // the control go); the control stays alive until the call returns.
    const auto self = Ref<IDispatch>::share(this);
    return d->members.invoke(id, kind, args, result, exception);
}

// Holds a reference to the sink until unadvise() or the end of the control. The list may fail to
// grow, and as the method is noexcept that exception has to become a result code here.
HResult UserControl::advise(IDispatch* sink, std::uint32_t* cookie) noexcept try {
    if (!sink || !cookie)
        return HResult::Pointer;
    *cookie = d->nextCookie++;
    d->sinks.push_back({*cookie, Ref<IDispatch>::share(sink)});
    return HResult::Ok;
} catch (...) {
    return HResult::OutOfMemory;
}

// Erasing the entry drops the sink's reference. A cookie that is unknown or was already removed
// gives NoConnection.
HResult UserControl::unadvise(std::uint32_t cookie) noexcept {
    for (auto it = d->sinks.begin(); it != d->sinks.end(); ++it) {
        if (it->cookie == cookie) {
            d->sinks.erase(it);
            return HResult::Ok;
        }
    }
    return HResult::NoConnection;
}

// There is one set of events, and the control is its own connection point for it; another id
// clears *point and fails.
HResult UserControl::findConnectionPoint(const Guid& eventsId, IConnectionPoint** point) noexcept {
    if (!point)
        return HResult::Pointer;
    if (eventsId != d->eventsId) {
        *point = nullptr;
        return HResult::NoConnection;
    }
    *point = static_cast<IConnectionPoint*>(this);
    // The caller gets a counted reference and has to release it.
    addRef();
    return HResult::Ok;
}

// Runs one notification, turning what it raises into the exception record.
HResult UserControl::notify(const std::function<void()>& handler, ExceptionRecord* exception) {
    return runGuarded(handler, exception, d->source);
}

HResult UserControl::initNew(ExceptionRecord* exception) noexcept {
    return notify([this] { InitProperties(); }, exception);
}

HResult UserControl::load(IPropertyBag* bag, ExceptionRecord* exception) noexcept {
    if (!bag)
        return HResult::Pointer;
    // The second argument is the save-all flag that save() passes on; loading has no such choice.
    return notify([&] { ReadProperties(PropertyBagAccess(bag, false)); }, exception);
}

HResult UserControl::save(IPropertyBag* bag, bool clearDirty, bool saveAll,
                          ExceptionRecord* exception) noexcept {
    if (!bag)
        return HResult::Pointer;
    return notify(
        [&] {
            WriteProperties(PropertyBagAccess(bag, saveAll));
            // Reached only when writing raised nothing, so a failed save leaves the control dirty.
            if (clearDirty)
                d->dirty = false;
        },
        exception);
}

// A null site ends the embedding. The widget then leaves its parent, because a Qt parent deletes
// its children and would otherwise take the control's widget with it.
HResult UserControl::setSite(IControlSite* site) noexcept {
    d->site = Ref<IControlSite>::share(site);
    if (!site)
        surface()->setParent(nullptr);
    return HResult::Ok;
}

HResult UserControl::setParentWidget(QWidget* parent) noexcept {
    surface()->setParent(parent);
    // Re-parenting hides a widget; on a parent it shows with the parent.
    if (parent)
        surface()->show();
    return HResult::Ok;
}

HResult UserControl::getWidget(QWidget** widget) noexcept {
    if (!widget)
        return HResult::Pointer;
    *widget = surface();
    return HResult::Ok;
}

HResult UserControl::setExtent(double widthTwips, double heightTwips,
                               ExceptionRecord* exception) noexcept {
    // Stored before the handler runs, so that Resize() reads the new size through width() and
    // height(). The values stay even if Resize() raises.
    d->width = widthTwips;
    d->height = heightTwips;
    return notify(
        [&] {
            // A twip is 1/1440 inch, so the pixel count depends on the resolution, which is
            // converted for each axis on its own.
            surface()->resize(units::twipsToPixelsX(widthTwips),
                              units::twipsToPixelsY(heightTwips));
            Resize();
        },
        exception);
}

HResult UserControl::show(ExceptionRecord* exception) noexcept {
    return notify(
        [this] {
            // At design time the handler is skipped and the call ends without an error.
            if (ambientUserMode())
                Show();
        },
        exception);
}

double UserControl::width() const {
    return d->width;
}

double UserControl::height() const {
    return d->height;
}

bool UserControl::isDirty() const {
    return d->dirty;
}

// Gives an empty value when there is no site or the site refuses the id, so callers test for empty
// and choose their own fallback.
Variant UserControl::ambient(DispId id) const {
    Variant value;
    if (!d->site || !succeeded(d->site->getAmbient(id, &value)))
        return {};
    return value;
}

// Counts as running, not designing, unless the host clearly says otherwise: no site, no answer and
// a value that is no Boolean all give true.
bool UserControl::ambientUserMode() const {
    const Variant mode = ambient(dispid::kAmbientUserMode);
    if (mode.isEmpty())
        return true;
    try {
        return mode.toBool();
    } catch (const RuntimeError&) {
        return true;
    }
}

// Hands out a clone, so that changing the control's font leaves the host's object alone. An answer
// that is missing or is no Font gives a newly created font.
std::shared_ptr<Font> UserControl::ambientFont() const {
    const Variant font = ambient(dispid::kAmbientFont);
    if (font.type() == Variant::Type::Object) {
        if (const auto f = std::dynamic_pointer_cast<Font>(font.toObject()))
            return f->clone();
    }
    return Font::create();
}

void UserControl::PropertyChanged(DispId id) {
    // Set before the site is told, so a host that asks isDirty() from within onChanged() gets
    // true.
    d->dirty = true;
    if (d->site)
        d->site->onChanged(id);
}

void UserControl::RaiseEvent(DispId id, std::span<const Variant> args) {
    // A handler may unadvise (itself or another); deliver to those advised
    // when the event was raised.
    const auto sinks = d->sinks;
    // The copied entries hold their own references, so a sink unadvised during delivery stays
    // alive and still gets this event. Results are ignored; one failing sink does not keep the
    // event from the next.
    for (const auto& s : sinks) {
        s.sink->invoke(id, InvokeKind::Method, args, nullptr, nullptr);
    }
}

void UserControl::declare(std::span<const member::Row> rows,
                          const std::function<member::Access(DispId)>& access,
                          std::function<void()> layout) {
    using member::Layout;
    // This is a view, and the put functions below also keep references to its rows, so the table
    // behind it must outlive the control.
    d->rows = rows;
    d->layout = std::move(layout);
    d->access.clear();
    for (const member::Row& row : rows) {
        // The reference goes stale when a later emplace_back makes the vector grow, which is why
        // the put function copies a.store instead of capturing a.
        const member::Access& a = d->access.emplace_back(access(row.id));
        const QString name = QString::fromUtf8(row.name);
        if (row.kind == MemberKind::Method) {
            d->members.method(name, row.id, {row.parameters.begin(), row.parameters.end()}, a.call);
            continue;
        }
        // Stays empty for a property without a store function, and is registered that way.
        std::function<void(const Variant&)> put;
        if (a.store) {
            // Wraps the plain store with the effects of a property set from outside. A row with
            // BeforeNotice and Changed runs store, layout, PropertyChanged; with AfterNotice the
            // layout comes last. If store raises, neither layout nor notice follows.
            put = [this, &row, store = a.store](const Variant& value) {
                store(value);
                if (row.layout == Layout::BeforeNotice && d->layout)
                    d->layout();
                if (row.notice == member::Notice::Changed)
                    PropertyChanged(row.id);
                if (row.layout == Layout::AfterNotice && d->layout)
                    d->layout();
            };
        }
        if (row.kind == MemberKind::PropertyByReference)
            d->members.objectProperty(name, row.id, a.get, std::move(put));
        else
            d->members.property(name, row.id, row.type, a.get, std::move(put));
    }
}

Variant UserControl::defaultOf(const member::Stored& stored) const {
    using K = member::Stored::Kind;
    switch (stored.kind) {
        case K::Int16:
            return static_cast<std::int16_t>(stored.number);
        case K::Int32:
            return stored.number;
        case K::Boolean:
            return Variant::fromBool(stored.number != 0);
        case K::Text:
            return stored.text;
        case K::AmbientFont:
            // Every call makes a separate font, so two font properties left at their default do
            // not share one object.
            return Variant(std::static_pointer_cast<Object>(ambientFont()));
        case K::None:
            break;
    }
    return {};
}

// Sets the defaults of a new control, for stored rows marked as initialising. It calls the plain
// store function and not the put made in declare(), so that wrapper's layout and change notice do
// not run.
void UserControl::InitProperties() {
    for (std::size_t i = 0; i < d->rows.size(); ++i) {
        const member::Stored& stored = d->rows[i].stored;
        if (stored.isStored() && stored.initialises)
            d->access[i].store(defaultOf(stored));
    }
}

// Goes through every stored row, including those InitProperties() passes over, and hands the
// reader the row's default along with the name. As there, the stores bypass the put wrapper.
void UserControl::ReadProperties(const PropertyBagAccess& bag) {
    for (std::size_t i = 0; i < d->rows.size(); ++i) {
        const member::Row& row = d->rows[i];
        if (row.stored.isStored())
            d->access[i].store(
                bag.ReadProperty(QString::fromUtf8(row.name), defaultOf(row.stored)));
    }
}

void UserControl::WriteProperties(const PropertyBagAccess& bag) {
    for (std::size_t i = 0; i < d->rows.size(); ++i) {
        const member::Row& row = d->rows[i];
        if (!row.stored.isStored())
            continue;
        const member::Access& a = d->access[i];
        // A row may supply a separate save function for its persisted form; otherwise the
        // property's value is written. The default comes from the same defaultOf() as in
        // ReadProperties(), so both directions agree on it.
        bag.WriteProperty(QString::fromUtf8(row.name), a.save ? a.save() : a.get(),
                          defaultOf(row.stored));
    }
}

}  // namespace formsrt::ole
