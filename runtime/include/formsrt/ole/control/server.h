#pragma once
// The server side of a component module: class factories, the count of live
// objects that DllCanUnloadNow answers from, and the five exports.
//
// A module declares itself in one source file:
//
//   FORMSRT_OLE_MODULE(kMyModuleInfo, MyControl, MyOtherControl)
//
// where kMyModuleInfo is its ModuleInfo and each class has
// `static constexpr Guid classId` and a default constructor, and derives
// (through UserControl) from ComObject.

#include <atomic>
#include <new>

#include <formsrt/ole/abi/comobject.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/abi/moduleinfo.h>
#include <formsrt/ole/registry/registry.h>

namespace formsrt::ole {

// One per module: its live objects (factories included) and server locks.
struct ModuleState {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
    HResult canUnloadNow() const {
        return objects == 0 && locks == 0 ? HResult::Ok : HResult::False;
    }
};

// T made by a module's factory: counted for as long as it lives.
template <class T>
class Counted final : public T {
public:
    explicit Counted(ModuleState& state) : state_(state) { ++state_.objects; }
    ~Counted() override { --state_.objects; }

private:
    ModuleState& state_;
};

template <class T>
class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(ModuleState& state) : state_(state) { ++state_.objects; }

    HResult createInstance(IUnknown* outer, const Guid& interfaceId,
                           void** object) noexcept override {
        if (!object)
            return HResult::Pointer;
        *object = nullptr;
        if (outer)
            return HResult::NoAggregation;
        T* instance = nullptr;
        try {
            instance = new Counted<T>(state_);
        } catch (const std::bad_alloc&) {
            return HResult::OutOfMemory;
        } catch (...) {
            return HResult::Fail;
        }
        // The new object carries one reference; the query adds the caller's.
        const HResult hr = instance->queryInterface(interfaceId, object);
        instance->release();
        return hr;
    }
    HResult lockServer(bool lock) noexcept override {
        lock ? ++state_.locks : --state_.locks;
        return HResult::Ok;
    }

private:
    ~ClassFactory() override { --state_.objects; }
    ModuleState& state_;
};

template <class T>
bool makeFactory(ModuleState& state, const Guid& classId, IClassFactory*& factory) {
    if (T::classId != classId)
        return false;
    factory = new ClassFactory<T>(state);
    return true;
}

// The body of DllGetClassObject for the classes Ts.
template <class... Ts>
HResult getClassObject(ModuleState& state, const Guid* classId, const Guid* iid,
                       void** out) noexcept {
    if (!classId || !iid || !out)
        return HResult::Pointer;
    *out = nullptr;
    IClassFactory* factory = nullptr;
    try {
        (makeFactory<Ts>(state, *classId, factory) || ...);
    } catch (...) {
        return HResult::OutOfMemory;
    }
    if (!factory)
        return HResult::ClassNotAvailable;
    const HResult hr = factory->queryInterface(*iid, out);
    factory->release();
    return hr;
}

}  // namespace formsrt::ole

#define FORMSRT_OLE_EXPORT extern "C" __attribute__((visibility("default")))

#define FORMSRT_OLE_MODULE(moduleInfo, ...)                                                      \
    namespace {                                                                                  \
    formsrt::ole::ModuleState formsrtModuleState;                                                \
    }                                                                                            \
    FORMSRT_OLE_EXPORT formsrt::ole::HResult DllCanUnloadNow() {                                 \
        return formsrtModuleState.canUnloadNow();                                                \
    }                                                                                            \
    FORMSRT_OLE_EXPORT formsrt::ole::HResult DllGetClassObject(                                  \
        const formsrt::ole::Guid* classId, const formsrt::ole::Guid* iid, void** out) {          \
        return formsrt::ole::getClassObject<__VA_ARGS__>(formsrtModuleState, classId, iid, out); \
    }                                                                                            \
    FORMSRT_OLE_EXPORT formsrt::ole::HResult DllRegisterServer() {                               \
        const QString path = formsrt::ole::modulePathOf(&formsrtModuleState);                    \
        if (path.isEmpty())                                                                      \
            return formsrt::ole::HResult::Fail;                                                  \
        return formsrt::ole::registerModule(moduleInfo, path);                                   \
    }                                                                                            \
    FORMSRT_OLE_EXPORT formsrt::ole::HResult DllUnregisterServer() {                             \
        return formsrt::ole::unregisterModule(moduleInfo);                                       \
    }                                                                                            \
    FORMSRT_OLE_EXPORT const formsrt::ole::ModuleInfo* DllGetModuleInfo() {                      \
        return &(moduleInfo);                                                                    \
    }
