/*
 * Hosts one control on a form. The constructor creates the object, gives it a SiteObject to call
 * back, loads or initialises its properties and puts its widget into a holder that the form's
 * Control manages. Members then split in two: name, visibility, position, size and tab index are
 * answered here, and other ids go to the control's own dispatch. Changes and events come back
 * through the SiteObject and leave as signals. Teardown has a fixed order, kept in
 * Private::detach() and repeated by the constructor when it fails.
 */
#include <formsrt/ole/host/olecontrolsite.h>

#include <QEvent>
#include <QWidget>

#include <formsrt/core/color.h>
#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/core/units.h>
#include <formsrt/ole/abi/comobject.h>
#include <formsrt/ole/host/bagadapter.h>
#include <formsrt/ole/host/loader.h>

namespace formsrt::ole {

namespace {

// The host's half of the embedding: the site the control calls, and the
// sink its events arrive at. Lives as long as the control holds it.
class SiteObject final : public ComObject<IControlSite, IDispatch> {
public:
    explicit SiteObject(OleControlSite* owner, Container* container, bool userMode)
        : owner_(owner), container_(container), userMode_(userMode) {}

    // The owner is going: calls that still arrive are answered, not relayed.
    void detach() { owner_ = nullptr; }
    std::function<void(DispId)> onChange;
    std::function<void(DispId, std::span<const Variant>)> onEvent;

    // An id not listed gives MemberNotFound, which UserControl::ambient() turns into an empty
    // value. Cloning the font may throw, so the whole body is guarded to keep the noexcept
    // promise.
    HResult getAmbient(DispId id, Variant* value) noexcept override try {
        if (!value)
            return HResult::Pointer;
        switch (id) {
            case dispid::kAmbientUserMode:
                *value = Variant::fromBool(userMode_);
                return HResult::Ok;
            case dispid::kAmbientFont:
                // A copy: the control may change its font without changing the form's.
                *value = Variant(std::static_pointer_cast<Object>(container_->font()->clone()));
                return HResult::Ok;
            case dispid::kAmbientBackColor:
                *value = static_cast<std::int32_t>(container_->backColor());
                return HResult::Ok;
            case dispid::kAmbientForeColor:
                *value = static_cast<std::int32_t>(color::kButtonText);
                return HResult::Ok;
            default:
                return HResult::MemberNotFound;
        }
    } catch (...) {
        return HResult::Fail;
    }

    // Answers Ok even once the owner has gone, so a control that changes a property during
    // teardown sees no error.
    HResult onChanged(DispId id) noexcept override {
        if (owner_ && onChange)
            onChange(id);
        return HResult::Ok;
    }

    // Events arrive by id, so this sink has no names to look up.
    HResult getIdOfName(const QString&, DispId*) noexcept override { return HResult::UnknownName; }
    // Receives the control's events. The invoke kind and the result are not used, and an event
    // that comes after detach() counts as delivered.
    HResult invoke(DispId id, InvokeKind, std::span<const Variant> args, Variant*,
                   ExceptionRecord* exception) noexcept override {
        if (!owner_ || !onEvent)
            return HResult::Ok;
        // An exception leaving a noexcept method would end the program. A RuntimeError is passed
        // on in the record; anything else gives the bare result code.
        try {
            onEvent(id, args);
            return HResult::Ok;
        } catch (const RuntimeError& e) {
            // The host's handler failed; the control goes on with its event.
            if (exception)
                *exception = {e.number(), e.description(), e.source()};
        } catch (...) {
        }
        return HResult::ExceptionOccurred;
    }

private:
    // Private, so that the object ends through its reference count and cannot be deleted directly
    // while the control still holds it.
    ~SiteObject() override = default;
    OleControlSite* owner_;
    Container* container_;
    bool userMode_;
};

QString hex(DispId id) {
    return QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(id), 8, 16, QLatin1Char('0'));
}

// Turns a failed result into the matching RuntimeError; what names the control or member in the
// message.
void check(HResult hr, const ExceptionRecord& record, const QString& what) {
    if (!succeeded(hr))
        throw dispatchError(hr, record, what);
}

}  // namespace

struct OleControlSite::Private {
    QString name;
    Guid classId;
    QString progId;
    SiteObject* site = nullptr;  // one reference held
    Ref<IUnknown> instance;
    LateBound dispatch;  // the control's own members, without the extender
    Ref<IOleEmbedding> embedding;
    Ref<IPersistPropertyBag> persist;
    Ref<IConnectionPoint> events;
    // 0 while not advised; detach() then skips unadvise.
    std::uint32_t cookie = 0;
    std::unique_ptr<Control> control;
    // The bag as last loaded or saved. It stays empty for a new control until the first save().
    PropertyBag stored;
    bool changed = false;

    // The order matters. The site is silenced first, so that nothing the control does while ending
    // reaches the owner. Then the control is told to drop the sink and the site, which needs the
    // interfaces still held, and only after that are they released. It copes with a half-built
    // state, but site must be set, so it runs once.
    void detach() {
        site->detach();
        if (events && cookie)
            events->unadvise(cookie);
        if (embedding)
            embedding->setSite(nullptr);
        events.reset();
        persist.reset();
        embedding.reset();
        dispatch = {};
        instance.reset();
        // Gives up this side's reference only; a control that still holds the site keeps it alive,
        // answering without an owner.
        site->release();
        site = nullptr;
    }
};

OleControlSite::OleControlSite(Container* container, Options options) : d(new Private) {
    d->name = options.name;
    d->classId = options.classId;
    d->progId = options.progId;
    // Stands outside the try block: if creation fails there is no site yet, and detach() would
    // need one.
    d->instance = createInstance(options.classId, options.progId);
    d->site = new SiteObject(this, container, options.userMode);
    // Both callbacks capture this, which is why SiteObject tests owner_ before it calls them.
    d->site->onChange = [this](DispId id) {
        d->changed = true;
        emit propertyChanged(id);
    };
    d->site->onEvent = [this](DispId id, std::span<const Variant> args) {
        // The arguments are a view that lasts for the call, so the signal carries a copy of its
        // own.
        emit controlEvent(id, std::vector<Variant>(args.begin(), args.end()));
    };
    const QString what = QStringLiteral("%1 (%2)").arg(d->name, d->classId.toString());
    try {
        d->dispatch = LateBound(d->instance.query<IDispatch>());
        d->embedding = d->instance.query<IOleEmbedding>();
        d->persist = d->instance.query<IPersistPropertyBag>();
        // These three interfaces are required. The connection point below is optional, and a
        // control without one simply sends no events.
        if (!d->dispatch.object() || !d->embedding || !d->persist) {
            throw CreateError(CreateError::Reason::FactoryFailed,
                              QStringLiteral("%1 is not a control: it lacks the dispatch, "
                                             "embedding or property-bag interface")
                                  .arg(what));
        }
        d->events = d->instance.query<IConnectionPoint>();
        if (d->events)
            d->events->advise(static_cast<IDispatch*>(d->site), &d->cookie);
        // Must come before loading, because the control may ask for ambient values while it sets
        // its properties, such as the form's font as the default of a font property.
        d->embedding->setSite(d->site);
        ExceptionRecord record;
        if (options.stored) {
            // Copied first, so that the adapter works on the site's own bag and the size can be
            // read from it further down.
            d->stored = *options.stored;
            PropertyBagAdapter bag(d->stored);
            check(d->persist->load(&bag, &record), record, what);
        } else {
            check(d->persist->initNew(&record), record, what);
        }
        auto* holder = new QWidget;
        d->control = std::make_unique<Control>(container, d->name, holder);
        // Hidden at first; the control gets its show notification when setVisible(true) shows the
        // holder.
        d->control->setVisible(false);
        holder->installEventFilter(this);
        d->embedding->setParentWidget(holder);
        // The saved size is in himetric, hundredths of a millimetre: 2540 are one inch and become
        // 1440 twips. Unless both entries are present no size is sent, as for a new control, whose
        // bag is empty.
        const Variant cx = d->stored.read(QStringLiteral("_extentx"), {});
        const Variant cy = d->stored.read(QStringLiteral("_extenty"), {});
        if (!cx.isEmpty() && !cy.isEmpty()) {
            move(0, 0, units::himetricToTwips(cx.toInt32()), units::himetricToTwips(cy.toInt32()));
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so its steps are
        // repeated here in the same order.
        d->detach();
        d->control.reset();
        freeUnusedModules();
        throw;
    }
}

// Detaching first lets the control take its widget out of the holder before the Control goes.
// Modules come last, since one can be released only after the objects made from it are gone.
OleControlSite::~OleControlSite() {
    d->detach();
    d->control.reset();
    freeUnusedModules();
}

QString OleControlSite::name() const {
    return d->name;
}

Guid OleControlSite::classId() const {
    return d->classId;
}

Control* OleControlSite::control() const {
    return d->control.get();
}

// A borrowed pointer to the control's own dispatch, without the members the site adds.
IDispatch* OleControlSite::object() const {
    return d->dispatch.object();
}

namespace {

struct ExtenderMember {
    const char* name;
    DispId id;
};
// Members that the site supplies for whatever control it holds. An entry added here also needs its
// case in property() and setProperty(), or its id would go to the control.
constexpr ExtenderMember kExtender[] = {
    {"Name", dispid::kExtenderName},         {"Visible", dispid::kExtenderVisible},
    {"Left", dispid::kExtenderLeft},         {"Top", dispid::kExtenderTop},
    {"Width", dispid::kExtenderWidth},       {"Height", dispid::kExtenderHeight},
    {"TabIndex", dispid::kExtenderTabIndex},
};

bool isExtender(DispId id) {
    for (const auto& m : kExtender) {
        if (m.id == id)
            return true;
    }
    return false;
}

}  // namespace

// The site's names come first and ignore case, so "left" and "LEFT" both give kExtenderLeft. They
// hide a member of the same name in the control, which stays reachable through object().
DispId OleControlSite::idOfName(const QString& name) const {
    for (const auto& m : kExtender) {
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.id;
    }
    return d->dispatch.idOfName(name);
}

Variant OleControlSite::property(DispId id) const {
    Control* c = d->control.get();
    switch (id) {
        case dispid::kExtenderName:
            return d->name;
        case dispid::kExtenderVisible:
            return Variant::fromBool(c->visible());
        case dispid::kExtenderLeft:
            return c->left();
        case dispid::kExtenderTop:
            return c->top();
        case dispid::kExtenderWidth:
            return c->width();
        case dispid::kExtenderHeight:
            return c->height();
        case dispid::kExtenderTabIndex:
            return static_cast<std::int16_t>(c->tabIndex());
        default:
            return d->dispatch.property(id);
    }
}

// A change of one coordinate passes the other three on as they are. Setting Left to 300 on a
// control at 100, 50 sized 1200 by 400 calls move(300, 50, 1200, 400), so even a pure move sends
// the size again.
void OleControlSite::setProperty(DispId id, const Variant& value) {
    Control* c = d->control.get();
    switch (id) {
        case dispid::kExtenderName:
            throw RuntimeError(static_cast<int>(ErrorNumber::PropertyReadOnly),
                               QStringLiteral("'Name' property is read-only"));
        case dispid::kExtenderVisible:
            setVisible(value.toBool());
            return;
        case dispid::kExtenderLeft:
            move(value.toDouble(), c->top(), c->width(), c->height());
            return;
        case dispid::kExtenderTop:
            move(c->left(), value.toDouble(), c->width(), c->height());
            return;
        case dispid::kExtenderWidth:
            move(c->left(), c->top(), value.toDouble(), c->height());
            return;
        case dispid::kExtenderHeight:
            move(c->left(), c->top(), c->width(), value.toDouble());
            return;
        case dispid::kExtenderTabIndex:
            c->setTabIndex(value.toInt16());
            return;
        default:
            d->dispatch.setProperty(id, value);
    }
}

// None of the site's members takes an object reference, so their ids are refused here and not sent
// on to the control, which does not know them.
void OleControlSite::setPropertyRef(DispId id, const Variant& object) {
    if (isExtender(id))
        throw dispatchError(HResult::MemberNotFound, {}, hex(id));
    d->dispatch.setPropertyRef(id, object);
}

// A late-bound caller may read a property in the form of a call. For the site's members that works
// without arguments; any argument is a wrong count.
Variant OleControlSite::call(DispId id, std::span<const Variant> args) {
    if (isExtender(id)) {
        if (!args.empty())
            throw dispatchError(HResult::BadParamCount, {}, hex(id));
        return property(id);
    }
    return d->dispatch.call(id, args);
}

// Places the holder first and then tells the control its size, not its position. If the control's
// resize handler raises, the error is thrown but the new placement stands.
void OleControlSite::move(double left, double top, double width, double height) {
    d->control->move(left, top, width, height);
    ExceptionRecord record;
    check(d->embedding->setExtent(width, height, &record), record, d->name);
}

void OleControlSite::setVisible(bool visible) {
    // Showing the holder sends the show notification (eventFilter).
    d->control->setVisible(visible);
}

bool OleControlSite::eventFilter(QObject* watched, QEvent* event) {
    // d->control is tested because events can arrive while it is not set, during construction or
    // teardown.
    if (event->type() == QEvent::Show && d->control && watched == d->control->widget()) {
        ExceptionRecord record;
        // An exception must not leave a Qt event handler, so a failing show handler is reported by
        // signal.
        if (!succeeded(d->embedding->show(&record))) {
            const RuntimeError e = dispatchError(HResult::ExceptionOccurred, record, d->name);
            emit notificationFailed(e.number(), e.description());
        }
    }
    // The event is passed on, so the holder still handles its own showing.
    return QObject::eventFilter(watched, event);
}

const PropertyBag& OleControlSite::storedBag() const {
    return d->stored;
}

// Set by the control's change notices and cleared by a successful save(); moving or resizing does
// not set it.
bool OleControlSite::isChanged() const {
    return d->changed;
}

// Writes into a fresh bag, so that a control failing halfway leaves the previous bag and the
// changed flag as they were. The returned reference shows the newest state, and the next save()
// replaces its contents.
const PropertyBag& OleControlSite::save() {
    PropertyBag bag;
    // The same names and unit that the constructor reads: a width of 1440 twips is stored as 2540.
    bag.set(QStringLiteral("_extentx"), units::twipsToHimetric(d->control->width()));
    bag.set(QStringLiteral("_extenty"), units::twipsToHimetric(d->control->height()));
    PropertyBagAdapter adapter(bag);
    ExceptionRecord record;
    // true lets the control clear its dirty flag; false is the save-all flag, so the full set is
    // not asked for.
    check(d->persist->save(&adapter, true, false, &record), record, d->name);
    d->stored = std::move(bag);
    d->changed = false;
    return d->stored;
}

}  // namespace formsrt::ole
