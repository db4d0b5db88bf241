#pragma once
// Creating component objects from their modules. A module is loaded on the
// first object asked of it and stays loaded until freeUnusedModules() finds
// that it says DllCanUnloadNow.

#include <QString>
#include <QStringList>

#include <formsrt/core/error.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/abi/moduleinfo.h>

namespace formsrt::ole {

// Why an object could not be created. Its text names the class id, the
// programmatic id and the module path (what of them is known).
class FORMSRT_EXPORT CreateError : public RuntimeError {
public:
    enum class Reason {
        ClassNotRegistered,  // 429, in no manifest or registry
        LookupFailed,        // 75, a manifest or registry cannot be read
        ModuleMissing,       // 53, the registered file is not there
        ModuleNotLoadable,   // 48, refused: cut short, no regular file, a
                             // registry's relative path, or dlopen's refusal
        ExportsMissing,      // 453, not a component module
        FactoryFailed,       // 429, the module's factory refused
        AbiMismatch,         // 48, built for another version of the interface
    };
    CreateError(Reason reason, const QString& description);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Creates an instance of classId and gives its iid interface (one reference
// owned by the result). progId only improves the message of a failure.
// Raises CreateError.
FORMSRT_EXPORT Ref<IUnknown> createInstance(const Guid& classId, const QString& progId = {});
// The same for a programmatic id; ClassNotRegistered when it names no class.
FORMSRT_EXPORT Ref<IUnknown> createInstance(const QString& progId);

// Closes every module whose DllCanUnloadNow answers Ok; a later object loads
// it again. The module's code stays mapped, since values the host kept (a
// text literal, an error's description) may point into it. A host calls it
// after releasing objects, never from inside a call into a module.
FORMSRT_EXPORT void freeUnusedModules();
// The absolute paths of the modules loaded now.
FORMSRT_EXPORT QStringList loadedModules();

// Loads path only to read its description, without creating or registering
// anything; used by tools. nullptr when the module carries none. Raises
// CreateError (ModuleMissing, ModuleNotLoadable, ExportsMissing,
// AbiMismatch). The module
// stays loaded until freeUnusedModules.
FORMSRT_EXPORT const ModuleInfo* moduleInfo(const QString& path);

// Calls the module's DllRegisterServer (or DllUnregisterServer) and answers
// its result. Raises CreateError as moduleInfo does.
FORMSRT_EXPORT HResult registerServer(const QString& path, bool unregister);

}  // namespace formsrt::ole
