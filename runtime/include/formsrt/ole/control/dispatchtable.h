#pragma once
// Dispatch on the control's side of the boundary. A control describes its
// members once in a DispatchTable (name, dispatch id, kind, type, accessors),
// which answers IDispatch calls with the distinct errors that a host's
// LateBound turns back into run-time errors.

#include <QString>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include <formsrt/core/error.h>
#include <formsrt/core/variant.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/interfaces.h>

namespace formsrt::ole {

// Fills exception (when given) from a run-time error; an error without a
// source of its own takes source.
FORMSRT_EXPORT void recordError(ExceptionRecord* exception, const RuntimeError& error,
                                const QString& source);
// Runs code that may raise, as everything that answers across the boundary
// must: Ok, or ExceptionOccurred with what it raised recorded.
FORMSRT_EXPORT HResult runGuarded(const std::function<void()>& code, ExceptionRecord* exception,
                                  const QString& source) noexcept;

// A member's accessors raise RuntimeError as run-time code does; the table
// turns that into ExceptionOccurred with the number, text and source.
struct DispatchMember {
    QString name;
    DispId id = 0;
    // A property's value type, a method's result type; Empty means "any
    // variant", taken as it comes.
    Variant::Type type = Variant::Type::Empty;
    std::vector<Variant::Type> parameters;  // a method's, in order
    std::function<Variant()> get;
    std::function<void(const Variant&)> put;
    std::function<void(const Variant&)> putRef;  // an object assigned by reference
    std::function<Variant(std::span<const Variant>)> call;
};

class FORMSRT_EXPORT DispatchTable {
public:
    explicit DispatchTable(QString source = {}) : source_(std::move(source)) {}

    // A property read and written by value; a read-only one has no put.
    DispatchTable& property(QString name, DispId id, Variant::Type type,
                            std::function<Variant()> get,
                            std::function<void(const Variant&)> put = {});
    // An object property, written by reference.
    DispatchTable& objectProperty(QString name, DispId id, std::function<Variant()> get,
                                  std::function<void(const Variant&)> putRef);
    DispatchTable& method(QString name, DispId id, std::vector<Variant::Type> parameters,
                          std::function<Variant(std::span<const Variant>)> call);

    const DispatchMember* find(DispId id) const;
    const DispatchMember* find(const QString& name) const;  // without regard to case

    // The two IDispatch calls, for a control to forward to.
    HResult getIdOfName(const QString& name, DispId* id) const noexcept;
    HResult invoke(DispId id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                   ExceptionRecord* exception) const noexcept;

private:
    DispatchTable& add(DispatchMember member);
    QString source_;
    std::vector<DispatchMember> members_;
    std::unordered_map<DispId, std::size_t> byId_;
};

// value converted to type by the run time's rules (Empty: unchanged).
// Raises the conversion's RuntimeError.
FORMSRT_EXPORT Variant coerce(const Variant& value, Variant::Type type);

}  // namespace formsrt::ole
