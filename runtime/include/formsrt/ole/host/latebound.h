#pragma once
// Dispatch on the host's side of the boundary: members of a control called
// by name or dispatch id, the distinct errors its DispatchTable answers
// turned back into run-time errors.

#include <QString>
#include <span>

#include <formsrt/core/error.h>
#include <formsrt/core/variant.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/interfaces.h>

namespace formsrt::ole {

// Late-bound calls for host code. Each raises RuntimeError:
// 438 for a member that does not exist, 450 for a wrong number of
// arguments, 13 for a type mismatch, 6 for a value outside the range of the
// member's type, and the member's own number,
// description and source for an error it raised.
class FORMSRT_EXPORT LateBound {
public:
    LateBound() = default;
    explicit LateBound(Ref<IDispatch> object) : object_(std::move(object)) {}

    IDispatch* object() const { return object_.get(); }
    DispId idOfName(const QString& name) const;

    Variant property(DispId id) const;
    Variant property(const QString& name) const { return property(idOfName(name)); }
    void setProperty(DispId id, const Variant& value) const;
    void setProperty(const QString& name, const Variant& value) const {
        setProperty(idOfName(name), value);
    }
    void setPropertyRef(DispId id, const Variant& object) const;
    Variant call(DispId id, std::span<const Variant> args = {}) const;
    Variant call(const QString& name, std::span<const Variant> args = {}) const {
        return call(idOfName(name), args);
    }

private:
    Variant invoke(DispId id, InvokeKind kind, std::span<const Variant> args) const;
    Ref<IDispatch> object_;
};

// The run-time error a dispatch failure stands for (see LateBound).
FORMSRT_EXPORT RuntimeError dispatchError(HResult hr, const ExceptionRecord& record,
                                          const QString& member);

}  // namespace formsrt::ole
