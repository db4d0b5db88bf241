#include <formsrt/ole/control/dispatchtable.h>

#include <new>

#include <formsrt/core/error.h>

namespace formsrt::ole {

Variant coerce(const Variant& value, Variant::Type type) {
    using T = Variant::Type;
    switch (type) {
        case T::Empty:
            return value;
        case T::Null:
            return Variant::null();
        case T::Int16:
            return value.toInt16();
        case T::Int32:
            return value.toInt32();
        case T::Single:
            return value.toSingle();
        case T::Double:
            return value.toDouble();
        case T::String:
            return value.toString();
        case T::Boolean:
            return Variant::fromBool(value.toBool());
        case T::Object:
            return value.toObject();
    }
    return value;
}

DispatchTable& DispatchTable::add(DispatchMember member) {
    byId_[member.id] = members_.size();
    members_.push_back(std::move(member));
    return *this;
}

DispatchTable& DispatchTable::property(QString name, DispId id, Variant::Type type,
                                       std::function<Variant()> get,
                                       std::function<void(const Variant&)> put) {
    return add({std::move(name), id, type, {}, std::move(get), std::move(put), {}, {}});
}

DispatchTable& DispatchTable::objectProperty(QString name, DispId id, std::function<Variant()> get,
                                             std::function<void(const Variant&)> putRef) {
    return add({std::move(name),
                id,
                Variant::Type::Object,
                {},
                std::move(get),
                {},
                std::move(putRef),
                {}});
}

DispatchTable& DispatchTable::method(QString name, DispId id, std::vector<Variant::Type> parameters,
                                     std::function<Variant(std::span<const Variant>)> call) {
    return add({std::move(name),
                id,
                Variant::Type::Empty,
                std::move(parameters),
                {},
                {},
                {},
                std::move(call)});
}

const DispatchMember* DispatchTable::find(DispId id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &members_[it->second];
}

const DispatchMember* DispatchTable::find(const QString& name) const {
    for (const DispatchMember& m : members_) {
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

HResult DispatchTable::getIdOfName(const QString& name, DispId* id) const noexcept {
    if (!id)
        return HResult::Pointer;
    const DispatchMember* m = find(name);
    if (!m)
        return HResult::UnknownName;
    *id = m->id;
    return HResult::Ok;
}

void recordError(ExceptionRecord* out, const RuntimeError& e, const QString& source) {
    if (!out)
        return;
    out->number = e.number();
    out->description = e.description();
    out->source = e.source().isEmpty() ? source : e.source();
}

HResult runGuarded(const std::function<void()>& code, ExceptionRecord* exception,
                   const QString& source) noexcept {
    try {
        code();
        return HResult::Ok;
    } catch (const RuntimeError& e) {
        recordError(exception, e, source);
    } catch (const std::bad_alloc&) {
        recordError(exception, RuntimeError(ErrorNumber::OutOfMemory), source);
    } catch (...) {
        recordError(exception,
                    RuntimeError(static_cast<int>(ErrorNumber::InternalError),
                                 QStringLiteral("Internal error")),
                    source);
    }
    return HResult::ExceptionOccurred;
}

HResult DispatchTable::invoke(DispId id, InvokeKind kind, std::span<const Variant> args,
                              Variant* result, ExceptionRecord* exception) const noexcept {
    const DispatchMember* m = find(id);
    if (!m)
        return HResult::MemberNotFound;
    const std::function<void(const Variant&)>* setter = nullptr;
    switch (kind) {
        case InvokeKind::Method:
        case InvokeKind::PropertyGet:
            // A property may be read as a method too, with no arguments.
            if (m->call) {
                if (args.size() != m->parameters.size())
                    return HResult::BadParamCount;
            } else if (!m->get) {
                return HResult::MemberNotFound;
            } else if (!args.empty()) {
                return HResult::BadParamCount;
            }
            break;
        case InvokeKind::PropertyPut:
        case InvokeKind::PropertyPutRef:
            setter = kind == InvokeKind::PropertyPut ? &m->put : &m->putRef;
            if (!*setter)
                return HResult::MemberNotFound;
            if (args.size() != 1)
                return HResult::BadParamCount;
            break;
    }
    // Arguments are converted before the member runs, so a mismatch is told
    // apart from an error the member raises itself.
    std::vector<Variant> converted;
    try {
        if (setter) {
            converted.push_back(coerce(args[0], m->type));
        } else if (m->call) {
            for (std::size_t i = 0; i < args.size(); ++i)
                converted.push_back(coerce(args[i], m->parameters[i]));
        }
    } catch (const RuntimeError& e) {
        recordError(exception, e, source_);
        return e.number() == static_cast<int>(ErrorNumber::Overflow) ? HResult::Overflow
                                                                     : HResult::TypeMismatch;
    }
    return runGuarded(
        [&] {
            if (setter) {
                (*setter)(converted[0]);
            } else {
                Variant value = m->call ? m->call(converted) : m->get();
                if (result)
                    *result = std::move(value);
            }
        },
        exception, source_);
}

}  // namespace formsrt::ole
