/*
 * Looks up component classes and programmatic ids in INI files, and enters or removes a module's
 * own records in one of them. A lookup asks the manifest first, then the user's registry, then the
 * system's, and stops at the first that answers; an absent file counts as one that knows nothing.
 * Registration goes to the single file that gScope selects, so the scope has to be set before a
 * module is registered or unregistered. Both directions build class keys with classKey, and the
 * key names written by registerModule are the ones the lookups read back.
 */
#include "ole/registry.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace formsrt::ole {

namespace {

// Steers registration and its removal only; lookups read both registries whatever this holds.
RegistryScope gScope = RegistryScope::User;

// On Linux this link names the running executable, so the result depends neither on argv[0] nor on
// the current directory.
QString programPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// QSettings takes the slash as a group separator, so all values of one class sit under one key and
// can be removed together.
QString classKey(const Guid& id) {
    return QStringLiteral("Classes/") + id.toString();
}

std::optional<ClassLocation> findInManifest(const Guid& classId) {
    const QString path = manifestPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings manifest(path, QSettings::IniFormat);
    for (const QString& group : manifest.childGroups()) {
        // Ids are compared after parsing, not as text, and a section whose name is no id is passed
        // over.
        const auto id = Guid::parse(group);
        if (!id || *id != classId)
            continue;
        // A relative path is completed from the program's folder: for /opt/app/demo, "libx.so"
        // becomes /opt/app/libx.so, while an absolute path stays as it is.
        const QString module = manifest.value(group + QStringLiteral("/Module")).toString();
        return ClassLocation{classId, manifest.value(group + QStringLiteral("/ProgID")).toString(),
                             QDir(QFileInfo(programPath()).absolutePath()).absoluteFilePath(module),
                             path};
    }
    return std::nullopt;
}

std::optional<ClassLocation> findInRegistry(const QString& path, const Guid& classId) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings registry(path, QSettings::IniFormat);
    const QString key = classKey(classId);
    // An entry without a Module value counts as unknown, so findClass goes on to the next
    // registry.
    if (!registry.contains(key + QStringLiteral("/Module")))
        return std::nullopt;
    return ClassLocation{classId, registry.value(key + QStringLiteral("/ProgID")).toString(),
                         registry.value(key + QStringLiteral("/Module")).toString(), path};
}

std::optional<Guid> progIdInManifest(const QString& progId) {
    const QString path = manifestPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings manifest(path, QSettings::IniFormat);
    for (const QString& group : manifest.childGroups()) {
        const QString name = manifest.value(group + QStringLiteral("/ProgID")).toString();
        if (name.compare(progId, Qt::CaseInsensitive) == 0)
            return Guid::parse(group);
    }
    return std::nullopt;
}

std::optional<Guid> progIdInRegistry(const QString& path, const QString& progId) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings registry(path, QSettings::IniFormat);
    registry.beginGroup(QStringLiteral("ProgIDs"));
    // Comparing key by key makes the match ignore case without relying on how QSettings treats the
    // case of keys.
    for (const QString& key : registry.childKeys()) {
        if (key.compare(progId, Qt::CaseInsensitive) == 0)
            return Guid::parse(registry.value(key).toString());
    }
    return std::nullopt;
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Changes to a QSettings may stay in memory until sync, so the status is read only after it.
// Without the sync, a failed write could surface in the destructor, too late for the caller to be
// told.
HResult finish(QSettings& registry) {
    registry.sync();
    return registry.status() == QSettings::NoError ? HResult::Ok : HResult::Fail;
}

}  // namespace

QString manifestPath() {
    return programPath() + QStringLiteral(".manifest");
}

QString registryPath(RegistryScope scope) {
    if (scope == RegistryScope::System) {
        // A variable that is set but empty is treated like an unset one, here and for the two
        // below.
        const QString system = qEnvironmentVariable("FORMSRT_SYSTEM_REGISTRY");
        return system.isEmpty() ? QStringLiteral("/etc/xdg/formsrt/registry.ini") : system;
    }
    const QString privateFile = qEnvironmentVariable("FORMSRT_REGISTRY");
    if (!privateFile.isEmpty())
        return privateFile;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/formsrt/registry.ini");
}

// The order lets a program's manifest override both registries, and a user's entry hide the
// system's for the same class.
std::optional<ClassLocation> findClass(const Guid& classId) {
    if (auto found = findInManifest(classId))
        return found;
    if (auto found = findInRegistry(registryPath(RegistryScope::User), classId))
        return found;
    return findInRegistry(registryPath(RegistryScope::System), classId);
}

// Yields the id alone. A findClass call with it starts again at the manifest, so the class may be
// located in another file than the one that named it.
std::optional<Guid> classIdFromProgId(const QString& progId) {
    if (auto found = progIdInManifest(progId))
        return found;
    if (auto found = progIdInRegistry(registryPath(RegistryScope::User), progId))
        return found;
    return progIdInRegistry(registryPath(RegistryScope::System), progId);
}

void setRegistrationScope(RegistryScope scope) {
    gScope = scope;
}

RegistryScope registrationScope() {
    return gScope;
}

// The handler belongs to the whole function body: an exception escaping a noexcept function would
// end the process, so it becomes Fail instead. Registering again overwrites the values set here.
HResult registerModule(const ModuleInfo& info, const QString& modulePath) noexcept try {
    QSettings registry(registryPath(gScope), QSettings::IniFormat);
    const TypeLibraryInfo& lib = info.typeLibrary;
    const QString libKey = QStringLiteral("TypeLibs/") + lib.id.toString();
    registry.setValue(libKey + QStringLiteral("/Name"), text(lib.name));
    registry.setValue(libKey + QStringLiteral("/Description"), text(lib.description));
    registry.setValue(libKey + QStringLiteral("/Version"),
                      QStringLiteral("%1.%2").arg(lib.majorVersion).arg(lib.minorVersion));
    // Written in base 16: a locale of 1033 is stored as "0x409".
    registry.setValue(libKey + QStringLiteral("/Locale"),
                      QStringLiteral("0x%1").arg(lib.locale, 0, 16));
    registry.setValue(libKey + QStringLiteral("/Module"), modulePath);
    for (const ClassInfo& c : lib.classes) {
        const QString key = classKey(c.classId);
        registry.setValue(key + QStringLiteral("/Name"), text(c.name));
        registry.setValue(key + QStringLiteral("/Module"), modulePath);
        registry.setValue(key + QStringLiteral("/ProgID"), text(c.progId));
        registry.setValue(key + QStringLiteral("/TypeLib"), lib.id.toString());
        if (c.control)
            registry.setValue(key + QStringLiteral("/Control"), true);
        // The reverse entry, from programmatic id to class id, is what progIdInRegistry searches.
        registry.setValue(QStringLiteral("ProgIDs/") + text(c.progId), c.classId.toString());
    }
    return finish(registry);
} catch (...) {
    return HResult::Fail;
}

// Removing a key takes everything beneath it along, and removing an absent one does nothing, so a
// second call can still return Ok. The scope must be the one used for registering.
HResult unregisterModule(const ModuleInfo& info) noexcept try {
    QSettings registry(registryPath(gScope), QSettings::IniFormat);
    const TypeLibraryInfo& lib = info.typeLibrary;
    registry.remove(QStringLiteral("TypeLibs/") + lib.id.toString());
    for (const ClassInfo& c : lib.classes) {
        registry.remove(classKey(c.classId));
        registry.remove(QStringLiteral("ProgIDs/") + text(c.progId));
    }
    return finish(registry);
} catch (...) {
    return HResult::Fail;
}

QString modulePathOf(const void* address) {
    Dl_info where{};
    if (dladdr(address, &where) == 0 || !where.dli_fname)
        return {};
    // The loader may report a relative path; it is completed from the directory current at this
    // call.
    return QFileInfo(QString::fromLocal8Bit(where.dli_fname)).absoluteFilePath();
}

}  // namespace formsrt::ole
