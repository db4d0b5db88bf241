#pragma once
// What a component module exports, and the static description it carries:
// its type library, its toolbox picture and its version entries. Tools read
// the description through DllGetModuleInfo without registering anything.
//
// A module exports, with C linkage (FORMSRT_OLE_MODULE in ole/control/server.h
// writes all five):
//   HResult DllCanUnloadNow()       Ok when no object and no lock is alive;
//                                   the host then may dlclose the module.
//   HResult DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
//                                   the class factory of clsid, or
//                                   ClassNotAvailable.
//   HResult DllRegisterServer()     enters the module's classes, programmatic
//   HResult DllUnregisterServer()   ids and type library into the registry,
//                                   or removes exactly those again.
//   const ModuleInfo* DllGetModuleInfo()
//                                   the description below; static, valid
//                                   while the module is loaded.

#include <cstdint>
#include <span>
#include <string_view>

#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/abi/interfaces.h>

namespace formsrt::ole {

enum class MemberKind : std::uint8_t { Method, Property, PropertyByReference, Event };

struct MemberInfo {
    const char* name;
    DispId id;
    MemberKind kind;
    const char* type;         // "String", "Boolean", "Long", "OLE_COLOR", "Font", an enum...
    const char* argument;     // the value argument of a writer, or a method's arguments
    const char* description;  // empty when the member has none
};

// What the type library says of an interface, as a host's tools read it.
enum InterfaceFlags : std::uint32_t {
    kDual = 1u << 0,           // callable through its function table and through dispatch
    kDispatchOnly = 1u << 1,   // callable through dispatch only, as an event interface is
    kHidden = 1u << 2,         // not listed by object browsers
    kNonExtensible = 1u << 3,  // has no members beyond those described
    kOleAutomation = 1u << 4,  // uses only types that automation can pass
};

struct InterfaceInfo {
    const char* name;
    Guid id;
    std::uint32_t flags;  // InterfaceFlags
    std::span<const MemberInfo> members;
};

struct EnumValueInfo {
    const char* name;
    std::int32_t value;
    const char* description;  // shown by object browsers for the member
};

struct EnumInfo {
    const char* name;
    Guid id;
    std::span<const EnumValueInfo> values;
};

struct ClassInfo {
    const char* name;
    Guid classId;
    const char* progId;
    bool control;  // placed on forms, shown in the toolbox
    Guid defaultInterface;
    Guid defaultEvents;
};

struct TypeLibraryInfo {
    Guid id;
    const char* name;
    const char* description;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t locale;
    std::span<const ClassInfo> classes;
    std::span<const InterfaceInfo> interfaces;
    std::span<const EnumInfo> enums;
};

// 24-bit picture, rows top to bottom, 3 bytes (blue, green, red) a pixel.
struct BitmapInfo {
    int width;
    int height;
    std::span<const std::uint8_t> pixels;  // width * height * 3 bytes
};

// The version resource's entries; a module that may be registered carries
// "OLESelfRegister" among them.
struct VersionEntry {
    const char* key;
    const char* value;
};

constexpr const char* kSelfRegisterKey = "OLESelfRegister";

struct ModuleInfo {
    // 2: interfaces carry InterfaceFlags, enumeration members a description.
    static constexpr std::uint32_t kAbiVersion = 2;
    std::uint32_t abiVersion;  // kAbiVersion of the run time the module was built for
    TypeLibraryInfo typeLibrary;
    BitmapInfo toolboxBitmap;
    std::span<const VersionEntry> version;

    // nullptr when absent.
    constexpr const char* versionValue(std::string_view key) const {
        for (const VersionEntry& e : version) {
            if (key == e.key)
                return e.value;
        }
        return nullptr;
    }
    bool isSelfRegistering() const { return versionValue(kSelfRegisterKey) != nullptr; }
};

// The exports' types, as a host looks them up with dlsym.
using DllCanUnloadNowFn = HResult (*)();
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
using DllGetModuleInfoFn = const ModuleInfo* (*)();

}  // namespace formsrt::ole
