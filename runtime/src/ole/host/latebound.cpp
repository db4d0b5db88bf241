/*
 * Calls an object's members by dispatch id and turns failed results into RuntimeError. The
 * property and method calls differ only in the invoke kind they pass to invoke(), which collects
 * result and exception record and throws what dispatchError() makes of them. Without an object,
 * calls and name lookups raise ObjectVariableNotSet.
 */
#include <formsrt/ole/host/latebound.h>

namespace formsrt::ole {

namespace {

// The standard text of number, naming the member it met.
RuntimeError memberError(ErrorNumber number, const QString& member, const QString& source = {}) {
    const int n = static_cast<int>(number);
    return RuntimeError(n, errorText(n) + QStringLiteral(" (%1)").arg(member), source);
}

}  // namespace

// Only ExceptionOccurred takes number, text and source from the record, since there the member
// itself raised the error. The other known codes get the standard text with the member's name; of
// these, type mismatch and overflow keep the record's source.
RuntimeError dispatchError(HResult hr, const ExceptionRecord& record, const QString& member) {
    switch (hr) {
        case HResult::MemberNotFound:
        case HResult::UnknownName:
            return memberError(ErrorNumber::ObjectDoesNotSupport, member);
        case HResult::BadParamCount:
            return memberError(ErrorNumber::WrongNumberOfArguments, member);
        case HResult::TypeMismatch:
            return memberError(ErrorNumber::TypeMismatch, member, record.source);
        case HResult::Overflow:
            return memberError(ErrorNumber::Overflow, member, record.source);
        case HResult::ExceptionOccurred:
            return RuntimeError(record.number, record.description, record.source);
        default:
            // Codes without a counterpart become a general automation error whose text carries the
            // code's own description.
            return RuntimeError(
                static_cast<int>(ErrorNumber::AutomationError),
                QStringLiteral("Automation error: %1 (%2)").arg(hresultText(hr), member));
    }
}

DispId LateBound::idOfName(const QString& name) const {
    if (!object_)
        raise(ErrorNumber::ObjectVariableNotSet);
    DispId id = 0;
    const HResult hr = object_->getIdOfName(name, &id);
    if (!succeeded(hr))
        throw dispatchError(hr, {}, name);
    return id;
}

Variant LateBound::invoke(DispId id, InvokeKind kind, std::span<const Variant> args) const {
    if (!object_)
        raise(ErrorNumber::ObjectVariableNotSet);
    // A call may end whoever holds this (a handler unloading the form); the
    // object stays alive until the call returns.
    const Ref<IDispatch> object = object_;
    Variant result;
    ExceptionRecord record;
    const HResult hr = object->invoke(id, kind, args, &result, &record);
    // No name is known here, so the message shows the id as eight hex digits: 3 reads 0x00000003,
    // and a negative id such as -1 reads 0xffffffff because of the unsigned cast.
    if (!succeeded(hr))
        throw dispatchError(hr, record,
                            QStringLiteral("dispatch id 0x%1")
                                .arg(static_cast<std::uint32_t>(id), 8, 16, QLatin1Char('0')));
    return result;
}

Variant LateBound::property(DispId id) const {
    return invoke(id, InvokeKind::PropertyGet, {});
}

void LateBound::setProperty(DispId id, const Variant& value) const {
    invoke(id, InvokeKind::PropertyPut, std::span(&value, 1));
}

void LateBound::setPropertyRef(DispId id, const Variant& object) const {
    invoke(id, InvokeKind::PropertyPutRef, std::span(&object, 1));
}

Variant LateBound::call(DispId id, std::span<const Variant> args) const {
    return invoke(id, InvokeKind::Method, args);
}

}  // namespace formsrt::ole
