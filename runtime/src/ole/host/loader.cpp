#include <formsrt/ole/host/loader.h>

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

#include <formsrt/core/regularfile.h>
#include <formsrt/ole/registry/moduleimage.h>
#include <formsrt/ole/registry/registry.h>

namespace formsrt::ole {

namespace {

struct Module {
    QString path;
    void* handle = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllRegisterServerFn registerServer = nullptr;
    DllUnregisterServerFn unregisterServer = nullptr;
    DllGetModuleInfoFn getModuleInfo = nullptr;  // optional
};

// Entries are held by pointer, so the Module& that load() returns stays valid when the list grows.
// It ends when freeUnusedModules() removes that module.
std::vector<std::unique_ptr<Module>>& modules() {
    static std::vector<std::unique_ptr<Module>> loaded;
    return loaded;
}

// Several reasons share a number, so code that must tell them apart should ask the CreateError for
// its reason. The last two fall through to CannotCreateObject.
ErrorNumber numberOf(CreateError::Reason reason) {
    switch (reason) {
        case CreateError::Reason::ModuleMissing:
            return ErrorNumber::FileNotFound;
        case CreateError::Reason::ModuleNotLoadable:
        case CreateError::Reason::AbiMismatch:
            return ErrorNumber::DllLoadFailed;
        case CreateError::Reason::ExportsMissing:
            return ErrorNumber::EntryPointNotFound;
        case CreateError::Reason::LookupFailed:
            return ErrorNumber::PathFileAccessError;
        case CreateError::Reason::ClassNotRegistered:
        case CreateError::Reason::FactoryFailed:
            break;
    }
    return ErrorNumber::CannotCreateObject;
}

// What a failure says about the module alone; a creation prefixes the class.
[[noreturn]] void moduleFailure(CreateError::Reason reason, const QString& what) {
    throw CreateError(reason, what);
}

// Opens a module once per absolute path, so that the one dlclose in freeUnusedModules() balances
// it. Paths are compared as text and links are not resolved: a link and its target count as two
// modules.
Module& load(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& m : modules()) {
        if (m->path == absolute)
            return *m;
    }
    const auto notLoadable = [&](const QString& why) {
        moduleFailure(CreateError::Reason::ModuleNotLoadable,
                      QStringLiteral("the module \"%1\" cannot be loaded: %2").arg(absolute, why));
    };
    // Checked before dlopen, which would map a file cut short all the same.
    bool absent = false;
    // Set when the file exists but is no usable module image, and also when opening or reading it
    // raises. Both are reported as not loadable, while an absent file has its own reason below.
    std::optional<QString> fault;
    try {
        const auto file = RegularFile::open(absolute);
        absent = !file;
        if (file)
            fault = moduleImageFault(*file);
    } catch (const RuntimeError& e) {
        fault = e.description();
    }
    if (absent) {
        moduleFailure(CreateError::Reason::ModuleMissing,
                      QStringLiteral("the module \"%1\" does not exist").arg(absolute));
    }
    if (fault)
        notLoadable(*fault);
    // RTLD_NODELETE: texts and objects a host still holds may point into the
    // module's static data (QStringLiteral, Qt's type registry), so closing
    // the module releases it without unmapping it.
    void* handle =
        dlopen(QFile::encodeName(absolute).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // With RTLD_NOW an unresolved symbol fails here, where dlerror() can explain it, and not at
    // some later call into the module.
    if (!handle)
        notLoadable(QString::fromLocal8Bit(dlerror()));
    auto m = std::make_unique<Module>();
    m->path = absolute;
    m->handle = handle;
    // Collects the absent exports, so that one message lists them together instead of stopping at
    // the first.
    QStringList missing;
    const auto find = [&](const char* name) {
        void* symbol = dlsym(handle, name);
        if (!symbol)
            missing << QString::fromLatin1(name);
        return symbol;
    };
    m->canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(find("DllCanUnloadNow"));
    m->getClassObject = reinterpret_cast<DllGetClassObjectFn>(find("DllGetClassObject"));
    m->registerServer = reinterpret_cast<DllRegisterServerFn>(find("DllRegisterServer"));
    m->unregisterServer = reinterpret_cast<DllUnregisterServerFn>(find("DllUnregisterServer"));
    // Looked up without find, so that its absence is not counted as missing. A module without it,
    // or one that returns null from it, is accepted without the version check below.
    m->getModuleInfo = reinterpret_cast<DllGetModuleInfoFn>(dlsym(handle, "DllGetModuleInfo"));
    if (!missing.isEmpty()) {
        // Module does not close its handle when destroyed, so each failure after dlopen has to do
        // it before throwing.
        dlclose(handle);
        moduleFailure(CreateError::Reason::ExportsMissing,
                      QStringLiteral("\"%1\" is not a component module: it does not export %2")
                          .arg(absolute, missing.join(QStringLiteral(", "))));
    }
    // A module built for another version of the interface would read and
    // call the run time's structures in another layout.
    if (const ModuleInfo* info = m->getModuleInfo ? m->getModuleInfo() : nullptr;
        info && info->abiVersion != ModuleInfo::kAbiVersion) {
        // Copied before the close, because info was handed out by the module that is being closed.
        const std::uint32_t builtFor = info->abiVersion;
        dlclose(handle);
        moduleFailure(CreateError::Reason::AbiMismatch,
                      QStringLiteral("the module \"%1\" was built for version %2 of the run "
                                     "time's component interface; this run time has version %3")
                          .arg(absolute)
                          .arg(builtFor)
                          .arg(ModuleInfo::kAbiVersion));
    }
    // Listed only after the checks have passed. A refused module leaves no entry, and the next
    // request for it starts afresh.
    modules().push_back(std::move(m));
    return *modules().back();
}

QString classText(const Guid& classId, const QString& progId) {
    return progId.isEmpty()
               ? QStringLiteral("class %1 (no programmatic id known)").arg(classId.toString())
               : QStringLiteral("class %1 (\"%2\")").arg(classId.toString(), progId);
}

// The answer of lookUp, its failure to read a file raised as CreateError.
template <typename LookUp>
auto lookUpOrFail(const QString& what, LookUp lookUp) {
    try {
        return lookUp();
    } catch (const RuntimeError& e) {
        // A registry that cannot be read is kept apart from a class that is not registered: this
        // reason gives PathFileAccessError, the other CannotCreateObject.
        throw CreateError(CreateError::Reason::LookupFailed,
                          QStringLiteral("Cannot create %1: %2").arg(what, e.description()));
    }
}

}  // namespace

CreateError::CreateError(Reason reason, const QString& description)
    : RuntimeError(static_cast<int>(numberOf(reason)), description), reason_(reason) {}

Ref<IUnknown> createInstance(const Guid& classId, const QString& progId) {
    const auto where = lookUpOrFail(classText(classId, progId), [&] { return findClass(classId); });
    if (!where) {
        throw CreateError(
            CreateError::Reason::ClassNotRegistered,
            QStringLiteral("Cannot create %1: it is not registered (no module named in \"%2\", "
                           "\"%3\" or \"%4\")")
                .arg(classText(classId, progId), manifestPath(), registryPath(RegistryScope::User),
                     registryPath(RegistryScope::System)));
    }
    const QString name = progId.isEmpty() ? where->progId : progId;
    const QString prefix = QStringLiteral("Cannot create %1: ").arg(classText(classId, name));
    if (where->modulePath.isEmpty()) {
        throw CreateError(CreateError::Reason::ModuleMissing,
                          prefix + QStringLiteral("\"%1\" names no module for it (its section "
                                                  "has no Module= entry)")
                                       .arg(where->foundIn));
    }
    if (!QDir::isAbsolutePath(where->modulePath)) {
        throw CreateError(CreateError::Reason::ModuleNotLoadable,
                          prefix + QStringLiteral("the module path \"%1\" named in \"%2\" is "
                                                  "relative; a registry names a module by its "
                                                  "absolute path")
                                       .arg(where->modulePath, where->foundIn));
    }
    Module* module = nullptr;
    try {
        module = &load(where->modulePath);
    } catch (const CreateError& e) {
        throw CreateError(e.reason(), prefix + e.description() +
                                          QStringLiteral(" (named in \"%1\")").arg(where->foundIn));
    }
    const auto refused = [&](HResult hr) {
        return CreateError(CreateError::Reason::FactoryFailed,
                           prefix + QStringLiteral("the class factory of \"%1\" refused: %2")
                                        .arg(module->path, hresultText(hr)));
    };
    void* raw = nullptr;
    HResult hr = module->getClassObject(&classId, &IClassFactory::iid, &raw);
    if (!succeeded(hr) || !raw)
        throw refused(hr);
    const auto factory = Ref<IClassFactory>::adopt(static_cast<IClassFactory*>(raw));
    raw = nullptr;
    hr = factory->createInstance(nullptr, IUnknown::iid, &raw);
    if (!succeeded(hr) || !raw)
        throw refused(hr);
    return Ref<IUnknown>::adopt(static_cast<IUnknown*>(raw));
}

// Passes progId on with the class id, so that errors from the later steps name the class the way
// the caller did.
Ref<IUnknown> createInstance(const QString& progId) {
    const auto classId = lookUpOrFail(QStringLiteral("\"%1\"").arg(progId),
                                      [&] { return classIdFromProgId(progId); });
    if (!classId) {
        throw CreateError(
            CreateError::Reason::ClassNotRegistered,
            QStringLiteral("Cannot create \"%1\": no class id is registered for it in \"%2\", "
                           "\"%3\" or \"%4\"")
                .arg(progId, manifestPath(), registryPath(RegistryScope::User),
                     registryPath(RegistryScope::System)));
    }
    return createInstance(*classId, progId);
}

// Asks each module whether it can go and closes those that agree. Callers should drop their
// references first, since a module with living objects is expected to refuse. A closed module
// remains mapped because of RTLD_NODELETE, but leaves the list, so its next use goes through
// load() again.
void freeUnusedModules() {
    auto& loaded = modules();
    for (auto it = loaded.begin(); it != loaded.end();) {
        if ((*it)->canUnloadNow() == HResult::Ok) {
            dlclose((*it)->handle);
            // erase returns the following entry, so the iterator advances by hand only when a
            // module is kept.
            it = loaded.erase(it);
        } else {
            ++it;
        }
    }
}

QStringList loadedModules() {
    QStringList paths;
    for (const auto& m : modules())
        paths << m->path;
    return paths;
}

// Loads the module if it is not yet open and leaves it in the list, so asking can throw
// CreateError. Null means that the module tells nothing about itself.
const ModuleInfo* moduleInfo(const QString& path) {
    const Module& m = load(path);
    return m.getModuleInfo ? m.getModuleInfo() : nullptr;
}

// The module does its own registration; this loads it, with the same errors as load(), and passes
// on its answer.
HResult registerServer(const QString& path, bool unregister) {
    const Module& m = load(path);
    return unregister ? m.unregisterServer() : m.registerServer();
}

}  // namespace formsrt::ole
