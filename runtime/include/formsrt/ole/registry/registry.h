#pragma once
// Where a component class is found, and how a module enters itself there.
//
// Lookup order:
//  1. the application manifest beside the executable, "<program>.manifest";
//  2. the user's registry: $FORMSRT_REGISTRY when set, otherwise
//     $XDG_CONFIG_HOME/formsrt/registry.ini (~/.config when unset or
//     relative);
//  3. the system's registry: $FORMSRT_SYSTEM_REGISTRY when set, that file
//     alone; otherwise the folder formsrt/ in the first of $XDG_CONFIG_DIRS
//     (/etc/xdg when unset) that has one, its registry.ini first and then
//     the drop-in files registry.d/*.ini in name order. A package installs
//     one drop-in per module instead of editing a file shared with others.
//
// The manifest is an INI file, one section per class, written by hand or by
// the build; a module path is taken relative to the folder of the program:
//
//   [{0C5A37E2-6B1D-4F0E-9D8C-2A4B6E8F1C3D}]
//   Module=libzykScroller.so
//   ProgID=Scroller.zykScroller
//
// A module path in a registry must be absolute: a relative one is refused,
// never looked for in the folder the program was started from.
//
// Relative and empty entries of $XDG_CONFIG_DIRS are ignored. Each file is
// read only when it is a regular file of at most kMaxSettingsSize bytes;
// anything else raises RuntimeError naming it, except that a drop-in that
// cannot be read is told once on the standard error, naming it, and passed
// over.
//
// A registry is an INI file in Qt's settings format, edited line by line
// (what registering does not enter stays byte for byte) and replaced
// atomically on every change, under an exclusive lock (flock on
// "<registry>.lock" beside it, removed again), so that programs registering
// at once each keep their change:
//
//   Classes/<clsid>/Module, /ProgID, /Name, /TypeLib, /Control=true
//   ProgIDs/<progid> = <clsid>
//   TypeLibs/<libid>/Name, /Description, /Version ("1.0"), /Locale, /Module

#include <QString>
#include <optional>

#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/abi/moduleinfo.h>

namespace formsrt::ole {

struct ClassLocation {
    Guid classId;
    QString progId;      // may be empty
    QString modulePath;  // a manifest's made absolute; a registry's as written;
                         // empty when the manifest's section names none
    QString foundIn;     // the manifest or registry file that named it
};

enum class RegistryScope { User, System };

FORMSRT_EXPORT QString manifestPath();  // of the running program
FORMSRT_EXPORT QString registryPath(RegistryScope scope);
// The file registering the module at modulePath writes in the registration
// scope: the registry of the scope, except that the system's folder gets a
// drop-in named after the module's whole file name,
// "registry.d/<module file name>.ini" (libfoo.so.2 -> libfoo.so.2.ini),
// removed again when unregistering leaves it empty. A module whose name
// begins with a dot gets none: registering it there fails.
FORMSRT_EXPORT QString registrationPath(const QString& modulePath);

// The first of manifest, user registry, system registry that knows clsid.
// Raises RuntimeError naming a file that cannot be read.
FORMSRT_EXPORT std::optional<ClassLocation> findClass(const Guid& classId);
// The class id a programmatic id names (matched without regard to case),
// searched in the same order. Raises RuntimeError as findClass does.
FORMSRT_EXPORT std::optional<Guid> classIdFromProgId(const QString& progId);

// Where DllRegisterServer writes; the user's registry unless a tool chose
// the system's. Process-wide, set before calling a module's entry.
FORMSRT_EXPORT void setRegistrationScope(RegistryScope scope);
FORMSRT_EXPORT RegistryScope registrationScope();

// The work of a module's DllRegisterServer / DllUnregisterServer: enters or
// removes every class, programmatic id and the type library of info, with
// modulePath as the module. Returns Fail when the registry cannot be read or
// written, and registrationFailure() then says why, naming the file.
FORMSRT_EXPORT HResult registerModule(const ModuleInfo& info, const QString& modulePath) noexcept;
FORMSRT_EXPORT HResult unregisterModule(const ModuleInfo& info) noexcept;
// Why the last registerModule or unregisterModule failed; empty after one
// that succeeded.
FORMSRT_EXPORT QString registrationFailure();

// The path of the loaded module holding address (dladdr), empty if none.
FORMSRT_EXPORT QString modulePathOf(const void* address);

}  // namespace formsrt::ole
