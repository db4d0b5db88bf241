#include <formsrt/ole/registry/registry.h>

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <utility>

#include <formsrt/core/atomicfile.h>
#include <formsrt/core/error.h>
#include <formsrt/core/settingsfile.h>
#include <formsrt/ole/registry/inifile.h>
#include "ole/registry/registrylock_p.h"

namespace formsrt::ole {

namespace {

RegistryScope gScope = RegistryScope::User;
QString gRegistrationFailure;

QString programPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// IniFile::setValue() splits at the first slash, so classes share one [Classes] section, with the
// id at the start of each key in it.
QString classKey(const Guid& id) {
    return QStringLiteral("Classes/") + id.toString();
}

// The settings in path, none when there is no such file. Raises RuntimeError
// naming the file when it cannot be read.
IniFile readIni(const QString& path) {
    return IniFile::parse(readSettingsFile(path).value_or(QByteArray()));
}

// The section of a manifest's key, and the name in it.
std::pair<QString, QString> split(const QString& key) {
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? std::pair{QString(), key}
                     : std::pair{key.first(slash), key.sliced(slash + 1)};
}

std::optional<ClassLocation> findInManifest(const Guid& classId) {
    const QString path = manifestPath();
    const IniFile manifest = readIni(path);
    for (const IniFile::Entry& e : manifest.entries()) {
        const QString group = split(e.key).first;
        if (Guid::parse(group) != classId)
            continue;
        // A section without a module is told as such, not as the program's
        // folder that cannot be loaded.
        const QString module =
            manifest.value(group + QStringLiteral("/Module")).value_or(QString());
        return ClassLocation{
            classId, manifest.value(group + QStringLiteral("/ProgID")).value_or(QString()),
            module.isEmpty()
                ? module
                : QDir(QFileInfo(programPath()).absolutePath()).absoluteFilePath(module),
            path};
    }
    return std::nullopt;
}

// The folder formsrt/ of the first configuration folder that has one; the
// first folder's when none has. Relative and empty entries are ignored, as
// the base-directory rules say: they would name a folder of wherever the
// program was started.
QString systemFolder() {
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    dirs.removeIf([](const QString& dir) { return !QDir::isAbsolutePath(dir); });
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    for (const QString& dir : dirs) {
        const QString folder = dir + QStringLiteral("/formsrt");
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return dirs.first() + QStringLiteral("/formsrt");
}

// With the override set, its one file stands for the whole system registry: drop-ins are neither
// searched nor written.
bool systemRegistryIsOverridden() {
    return !qEnvironmentVariable("FORMSRT_SYSTEM_REGISTRY").isEmpty();
}

QString dropInFolder() {
    return systemFolder() + QStringLiteral("/registry.d");
}

// The system's registry files in the order they are searched.
QStringList systemRegistryFiles() {
    QStringList files{registryPath(RegistryScope::System)};
    if (systemRegistryIsOverridden())
        return files;
    const QDir dropIns(dropInFolder());
    // Devices and FIFOs as well, so that one there is told, not passed over
    // unseen.
    const auto kinds = QDir::Files | QDir::System | QDir::Readable;
    for (const QString& name : dropIns.entryList({QStringLiteral("*.ini")}, kinds, QDir::Name))
        files.append(dropIns.filePath(name));
    return files;
}

std::optional<ClassLocation> findInRegistry(const QString& path, const Guid& classId) {
    const IniFile registry = readIni(path);
    const QString key = classKey(classId);
    // Module decides whether the class counts as registered here. A missing ProgID only leaves
    // that field empty.
    const auto module = registry.value(key + QStringLiteral("/Module"));
    if (!module)
        return std::nullopt;
    return ClassLocation{classId,
                         registry.value(key + QStringLiteral("/ProgID")).value_or(QString()),
                         *module, path};
}

// Looks in each system registry file in turn for what found gives. A
// drop-in that cannot be read is told once, naming it, and passed over: one
// package's broken file must not hide every other package's classes.
void passOver(const QString& dropIn, const RuntimeError& why) {
    static QMutex toldMutex;
    static QSet<QString> told;
    const QMutexLocker lock(&toldMutex);
    if (told.contains(dropIn))
        return;
    told.insert(dropIn);
    qWarning("formsrt: the registry drop-in \"%s\" is passed over: %s", qUtf8Printable(dropIn),
             qUtf8Printable(why.description()));
}

template <typename Found>
auto findInSystemRegistry(Found found) -> decltype(found(QString())) {
    const QStringList files = systemRegistryFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        try {
            if (auto answer = found(files[i]))
                return answer;
        } catch (const RuntimeError& e) {
            if (i == 0)  // the system's registry.ini itself
                throw;
            passOver(files[i], e);
        }
    }
    return std::nullopt;
}

std::optional<Guid> progIdInManifest(const QString& progId) {
    for (const IniFile::Entry& e : readIni(manifestPath()).entries()) {
        const auto [group, name] = split(e.key);
        // ProgIDs match without regard to case, and the first match in file order is taken, unlike
        // IniFile::value(), which takes the last.
        if (name == QLatin1String("ProgID") && e.value.compare(progId, Qt::CaseInsensitive) == 0)
            return Guid::parse(group);
    }
    return std::nullopt;
}

std::optional<Guid> progIdInRegistry(const QString& path, const QString& progId) {
    const QString prefix = QStringLiteral("ProgIDs/");
    for (const IniFile::Entry& e : readIni(path).entries()) {
        if (e.key.startsWith(prefix) &&
            QStringView(e.key).sliced(prefix.size()).compare(progId, Qt::CaseInsensitive) == 0)
            return Guid::parse(e.value);
    }
    return std::nullopt;
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Reads the registry of the registration scope, lets edit change it and
// writes it back; Fail, with the reason kept, when it cannot be read or
// written.
template <typename Edit>
HResult changeRegistry(const QString& modulePath, Edit edit) noexcept try {
    gRegistrationFailure.clear();
    const QString path = registrationPath(modulePath);
    if (path != registryPath(gScope) && QFileInfo(path).fileName().startsWith(u'.')) {
        // Read as a drop-in it never would be: hidden files are passed over.
        throw RuntimeError(static_cast<int>(ErrorNumber::BadFileNameOrNumber),
                           QStringLiteral("\"%1\" begins with a dot, and a drop-in named after "
                                          "it would be a hidden file, which is never read")
                               .arg(modulePath));
    }
    // Another program may change the same file meanwhile: the read, the
    // edit and the write happen under its lock, so neither change is lost.
    const RegistryLock lock(path);
    const QByteArray before = readSettingsFile(path).value_or(QByteArray());
    IniFile registry = IniFile::parse(before);
    edit(registry);
    const QByteArray after = registry.text();
    if (after.trimmed().isEmpty() && path != registryPath(gScope)) {
        // A drop-in holds one module; with the module gone it goes too.
        QFile dropIn(path);
        if (dropIn.exists() && !dropIn.remove())
            throw RuntimeError(
                static_cast<int>(ErrorNumber::PathFileAccessError),
                QStringLiteral("\"%1\" cannot be removed: %2").arg(path, dropIn.errorString()));
    } else if (after != before) {
        writeFileAtomically(path, after);
    }
    return HResult::Ok;
} catch (const RuntimeError& e) {
    gRegistrationFailure = e.description();
    return HResult::Fail;
} catch (const std::exception& e) {
    gRegistrationFailure = QString::fromLocal8Bit(e.what());
    return HResult::Fail;
}

}  // namespace

QString manifestPath() {
    return programPath() + QStringLiteral(".manifest");
}

QString registryPath(RegistryScope scope) {
    if (scope == RegistryScope::System) {
        const QString system = qEnvironmentVariable("FORMSRT_SYSTEM_REGISTRY");
        return system.isEmpty() ? systemFolder() + QStringLiteral("/registry.ini") : system;
    }
    const QString privateFile = qEnvironmentVariable("FORMSRT_REGISTRY");
    if (!privateFile.isEmpty())
        return privateFile;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))  // empty or relative: ignored
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/formsrt/registry.ini");
}

QString registrationPath(const QString& modulePath) {
    if (gScope == RegistryScope::User || systemRegistryIsOverridden())
        return registryPath(gScope);
    // The whole file name: versions and suffixes tell modules apart.
    return dropInFolder() + u'/' + QFileInfo(modulePath).fileName() + QStringLiteral(".ini");
}

std::optional<ClassLocation> findClass(const Guid& classId) {
    if (auto found = findInManifest(classId))
        return found;
    if (auto found = findInRegistry(registryPath(RegistryScope::User), classId))
        return found;
    return findInSystemRegistry([&](const QString& path) { return findInRegistry(path, classId); });
}

std::optional<Guid> classIdFromProgId(const QString& progId) {
    if (auto found = progIdInManifest(progId))
        return found;
    if (auto found = progIdInRegistry(registryPath(RegistryScope::User), progId))
        return found;
    return findInSystemRegistry(
        [&](const QString& path) { return progIdInRegistry(path, progId); });
}

// Must be called before registering or unregistering, since the path is worked out from the scope
// at that moment.
void setRegistrationScope(RegistryScope scope) {
    gScope = scope;
}

RegistryScope registrationScope() {
    return gScope;
}

QString registrationFailure() {
    return gRegistrationFailure;
}

// The edits are made in memory and written once at the end, so an error during them leaves the
// file as it was.
HResult registerModule(const ModuleInfo& info, const QString& modulePath) noexcept {
    return changeRegistry(modulePath, [&](IniFile& registry) {
        const TypeLibraryInfo& lib = info.typeLibrary;
        const QString libKey = QStringLiteral("TypeLibs/") + lib.id.toString();
        registry.setValue(libKey + QStringLiteral("/Name"), text(lib.name));
        registry.setValue(libKey + QStringLiteral("/Description"), text(lib.description));
        registry.setValue(libKey + QStringLiteral("/Version"),
                          QStringLiteral("%1.%2").arg(lib.majorVersion).arg(lib.minorVersion));
        // Written in hex: a locale of 1033 becomes 0x409.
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
                registry.setValue(key + QStringLiteral("/Control"), QStringLiteral("true"));
            // The reverse entry, from ProgID to class id, which progIdInRegistry() searches.
            registry.setValue(QStringLiteral("ProgIDs/") + text(c.progId), c.classId.toString());
        }
    });
}

HResult unregisterModule(const ModuleInfo& info) noexcept {
    // The module's description lives in the module itself.
    return changeRegistry(modulePathOf(&info), [&](IniFile& registry) {
        const TypeLibraryInfo& lib = info.typeLibrary;
        registry.removeGroup(QStringLiteral("TypeLibs/") + lib.id.toString());
        for (const ClassInfo& c : lib.classes) {
            registry.removeGroup(classKey(c.classId));
            registry.removeGroup(QStringLiteral("ProgIDs/") + text(c.progId));
        }
    });
}

QString modulePathOf(const void* address) {
    // dladdr() returns 0 when the address belongs to no loaded object, and the result is then an
    // empty string. The name it gives can be relative, so it is made absolute against the current
    // directory.
    Dl_info where{};
    if (dladdr(address, &where) == 0 || !where.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(where.dli_fname)).absoluteFilePath();
}

}  // namespace formsrt::ole
