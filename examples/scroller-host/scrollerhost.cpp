/*
 * Creates the control from its programmatic id, wraps its site in a typed zyk::Scroller and keeps
 * its settings in a file. Construction and load() both go through Private::place, the first
 * without a bag and the second with the parsed one. Site and wrapper are replaced together, and
 * the wrapper has to go before the site it was built on.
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

struct ScrollerHost::Private {
    formsrt::Container* container;
    std::unique_ptr<OleControlSite> site;
    // Built on site's raw pointer. Declared after site, so it is also destroyed before it.
    std::unique_ptr<zyk::Scroller> scroller;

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
        // The old wrapper points at the old site, which the next assignment destroys.
        scroller.reset();
        site = std::move(placed);
        scroller = std::make_unique<zyk::Scroller>(site.get());
        // Takes the container's size as it is at this moment; every placement sizes the new
        // control again.
        site->move(0, 0, container->scaleWidth(), container->scaleHeight());
        site->setVisible(true);
    }
};

ScrollerHost::ScrollerHost(formsrt::Container* container) : d(new Private{container, {}, {}}) {
    d->place(std::nullopt);
}

// Wrapper, then site, then modules: the control must be gone before unused modules are freed, or
// its module would still be in use. Left to d's own destructor, the release would come after that
// call.
ScrollerHost::~ScrollerHost() {
    d->scroller.reset();
    d->site.reset();
    formsrt::ole::freeUnusedModules();
}

zyk::Scroller& ScrollerHost::scroller() {
    return *d->scroller;
}

// The settings are collected before the file is opened, so an error there leaves the disk
// untouched. The condition stops at the first failing step, and without commit() an existing file
// at path keeps its content.
void ScrollerHost::save(const QString& path) {
    const QByteArray text = d->site->save().serialize();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw RuntimeError(static_cast<int>(ErrorNumber::PathFileAccessError),
                           QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void ScrollerHost::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file (53) from one that exists but cannot be opened (75).
        const ErrorNumber number =
            file.exists() ? ErrorNumber::PathFileAccessError : ErrorNumber::FileNotFound;
        throw RuntimeError(static_cast<int>(number),
                           QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    }
    // The parse finishes before place() starts, so a malformed bag raises its error while the
    // current control is still in place.
    d->place(PropertyBag::parse(file.readAll()));
}
