// The test gauge as a self-registering component module.
#include <formsrt/ole/control/server.h>
#include "gauge.h"

namespace {

using namespace formsrt::ole;

constexpr auto kMembers = member::typeLibrary(gauge::kMembers);
// The event's id is the one Gauge::access passes to RaiseEvent when Step runs, so both sides use
// the same constant.
constexpr MemberInfo kEvents[] = {
    {"Stepped", gauge::kStepped, MemberKind::Event, "", "Level As Long", ""},
};
constexpr InterfaceInfo kInterfaces[] = {
    {"_Gauge", gauge::kInterfaceId, kDual | kHidden | kNonExtensible | kOleAutomation, kMembers},
    {"__Gauge", gauge::kEventsId, kDispatchOnly | kHidden | kNonExtensible, kEvents},
};
// Both classes name the same interface and event ids; only the class id and programmatic id tell
// them apart.
constexpr ClassInfo kClasses[] = {
    {"Gauge", gauge::Gauge::classId, "FormsrtTest.Gauge", true, gauge::kInterfaceId,
     gauge::kEventsId},
    {"Refusing", gauge::Refusing::classId, "FormsrtTest.Refusing", true, gauge::kInterfaceId,
     gauge::kEventsId},
};
// 16 * 15 * 3 = 720 bytes; the 16 and 15 given in kModuleInfo must change together with this size.
constexpr std::uint8_t kPicture[16 * 15 * 3] = {};
// Defining GAUGE_UNMARKED builds the same module without the self-registration key, leaving two
// entries.
constexpr VersionEntry kVersion[] = {
    {"FileVersion", "1.00"},
    {"ProductVersion", "1.00"},
#ifndef GAUGE_UNMARKED
    {kSelfRegisterKey, ""},
#endif
};

// A module built for the next version of the interface, which hosts refuse.
#ifdef GAUGE_OTHER_ABI
constexpr std::uint32_t kBuiltFor = ModuleInfo::kAbiVersion + 1;
#else
constexpr std::uint32_t kBuiltFor = ModuleInfo::kAbiVersion;
#endif

constexpr ModuleInfo kModuleInfo{
    kBuiltFor,
    {gauge::kLibraryId,
     "FormsrtTest",
     "Hosting test controls",
     1,
     0,
     0x409,
     kClasses,
     kInterfaces,
     {}},
    {16, 15, kPicture},
    kVersion,
};

}  // namespace

FORMSRT_OLE_MODULE(kModuleInfo, gauge::Gauge, gauge::Refusing)
