/*
 * Keeps one control alive in a container and passes settings to and from it as variants, addressed
 * by dispatch id. The constructor and load both go through Private::place, which creates the
 * control, either fresh or from a parsed bag, and puts it in d->site. The other methods use
 * d->site without a check, relying on the constructor having filled it or thrown.
 */
#include "scrollerhost.h"

#include <QFile>
#include <QSaveFile>

#include <formsrt/core/error.h>
#include <formsrt/core/propertybag.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <formsrt/ole/registry/registry.h>

using formsrt::ErrorNumber;
using formsrt::PropertyBag;
using formsrt::RuntimeError;
using formsrt::Variant;
using formsrt::ole::CreateError;
using formsrt::ole::OleControlSite;
namespace dispid = zyk::ids::dispid;

struct ScrollerHost::Private {
    // Borrowed, not owned: it has to outlive this object, since every load places a new control on
    // it.
    formsrt::Container* container;
    std::unique_ptr<OleControlSite> site;

    // With nullopt the control starts from its own defaults; with a bag it is created from the
    // stored settings.
    void place(std::optional<PropertyBag> stored) {
        const QString progId = QString::fromLatin1(zyk::ids::kProgId);
        const auto classId = formsrt::ole::classIdFromProgId(progId);
        if (!classId)
            throw CreateError(CreateError::Reason::ClassNotRegistered,
                              QStringLiteral("\"%1\" is in no manifest or registry; register "
                                             "its module with regsvr")
                                  .arg(progId));
        // The new instance is placed before the old one goes, so a bag the
        // control refuses leaves the old one as it was.
        auto placed = std::make_unique<OleControlSite>(
            container, OleControlSite::Options{QStringLiteral("scroller1"), *classId, progId,
                                               std::move(stored)});
        // Destroys the previous site, if there is one. Up to this point both exist, each given the
        // name scroller1.
        site = std::move(placed);
        // The size is read once, at placing; this code does not follow a later resize of the
        // container.
        site->move(0, 0, container->scaleWidth(), container->scaleHeight());
        site->setVisible(true);
    }
};

ScrollerHost::ScrollerHost(formsrt::Container* container) : d(new Private{container, {}}) {
    d->place(std::nullopt);
}

ScrollerHost::~ScrollerHost() {
    // The control has to go first, because its module is still in use while an instance lives.
    d->site.reset();
    formsrt::ole::freeUnusedModules();
}

QString ScrollerHost::text() const {
    return d->site->property(dispid::kText).toString();
}

void ScrollerHost::setText(const QString& text) {
    d->site->setProperty(dispid::kText, Variant(text));
}

zyk::ids::ScrollTypes ScrollerHost::direction() const {
    // The number is cast unchecked, so one that matches no enumerator reaches the caller as it is.
    return static_cast<zyk::ids::ScrollTypes>(d->site->property(dispid::kScrollType).toInt32());
}

void ScrollerHost::setDirection(zyk::ids::ScrollTypes direction) {
    // Wrapped as a 32-bit integer, the same width the getter reads back with toInt32.
    d->site->setProperty(dispid::kScrollType, Variant(std::int32_t{direction}));
}

int ScrollerHost::interval() const {
    return d->site->property(dispid::kInterval).toInt32();
}

void ScrollerHost::setInterval(int milliseconds) {
    d->site->setProperty(dispid::kInterval, Variant(std::int32_t{milliseconds}));
}

int ScrollerHost::amount() const {
    return d->site->property(dispid::kAmount).toInt32();
}

void ScrollerHost::setAmount(int twips) {
    d->site->setProperty(dispid::kAmount, Variant(std::int32_t{twips}));
}

void ScrollerHost::save(const QString& path) {
    // Serialized before the file is opened, so an error raised here leaves the disk untouched.
    const QByteArray text = d->site->save().serialize();
    QSaveFile file(path);
    // The bytes go to a temporary file that only commit renames over path. After a failed open, a
    // short write or a failed commit, the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                           QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void ScrollerHost::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The file's existence is asked only once the open has failed, to choose between error 53
        // for a missing file and 75 for one that is there but cannot be read.
        const ErrorNumber number =
            file.exists() ? ErrorNumber::PathFileAccessError : ErrorNumber::FileNotFound;
        throw RuntimeError(static_cast<int>(number),
                           QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    }
    // A malformed bag throws in parse, before place is called, so the current control stays.
    d->place(PropertyBag::parse(file.readAll()));
}
