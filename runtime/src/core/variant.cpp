#include <formsrt/core/variant.h>

#include <cmath>
#include <limits>

#include <formsrt/core/error.h>

namespace formsrt {

Variant Variant::null() {
    Variant v;
    v.v_ = NullTag{};
    return v;
}

Variant Variant::fromBool(bool value) {
    Variant v;
    v.v_ = BoolTag{value};
    return v;
}

// The table follows the order of the alternatives in v_, as does kNames in typeName; a new
// alternative must take the same place in both.
Variant::Type Variant::type() const {
    constexpr Type kTypes[] = {Type::Empty,  Type::Null,   Type::Int16,   Type::Int32, Type::Single,
                               Type::Double, Type::String, Type::Boolean, Type::Object};
    return kTypes[v_.index()];
}

bool Variant::isNumeric() const {
    switch (type()) {
        case Type::Empty:
        case Type::Int16:
        case Type::Int32:
        case Type::Single:
        case Type::Double:
        case Type::Boolean:
            return true;
        default:
            return false;
    }
}

// True for an object variant holding a null pointer; an empty or Null variant is not Nothing.
bool Variant::isNothing() const {
    const auto* o = std::get_if<std::shared_ptr<Object>>(&v_);
    return o && !*o;
}

QString Variant::typeName() const {
    constexpr const char* kNames[] = {"Empty",  "Null",   "Integer", "Long",  "Single",
                                      "Double", "String", "Boolean", "Object"};
    return QString::fromLatin1(kNames[v_.index()]);
}

double parseNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double value = 0;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        // Hexadecimal literals are 32-bit patterns: &HFFFFFFFF is -1.
        const qulonglong bits = t.mid(2).toULongLong(&ok, 16);
        ok = ok && bits <= 0xFFFFFFFFull;
        // Patterns of up to 16 bits take their sign from bit 15: &HFFFF is -1 and &H8000 is
        // -32768, but &H10000 is 65536.
        value = bits <= 0xFFFFu ? static_cast<double>(static_cast<std::int16_t>(bits))
                                : static_cast<double>(static_cast<std::int32_t>(bits));
    } else if (t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const qulonglong bits = t.mid(2).toULongLong(&ok, 8);
        ok = ok && bits <= 0xFFFFFFFFull;
        value = static_cast<double>(static_cast<std::int32_t>(bits));
    } else if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        ok = true;
        value = -1;
    } else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        ok = true;
        value = 0;
    } else if (!t.isEmpty() && !t.contains(QLatin1Char(' '))) {
        value = t.toDouble(&ok);  // C locale: "2.5", "1e3"; no "nan" or "inf" below
        ok = ok && std::isfinite(value);
    }
    // Empty text and text with an inner space arrive here with ok still false.
    if (!ok)
        raise(ErrorNumber::TypeMismatch);
    return value;
}

double Variant::toDouble() const {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, NullTag>) {
                raise(ErrorNumber::InvalidUseOfNull);
            } else if constexpr (std::is_same_v<T, BoolTag>) {
                return x.value ? -1 : 0;
            } else if constexpr (std::is_same_v<T, QString>) {
                return parseNumber(x);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Object>>) {
                raise(ErrorNumber::TypeMismatch);
            } else {
                return static_cast<double>(x);
            }
        },
        v_);
}

std::int16_t roundToInt16(double value) {
    const double r = std::nearbyint(value);  // the default mode rounds halves to even
    // Written as a negated range test so that NaN, which fails both comparisons, overflows too.
    // Rounding comes first: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and does not.
    if (!(r >= std::numeric_limits<std::int16_t>::min() &&
          r <= std::numeric_limits<std::int16_t>::max())) {
        raise(ErrorNumber::Overflow);
    }
    return static_cast<std::int16_t>(r);
}

std::int32_t roundToInt32(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min() &&
          r <= std::numeric_limits<std::int32_t>::max())) {
        raise(ErrorNumber::Overflow);
    }
    return static_cast<std::int32_t>(r);
}

float Variant::toSingle() const {
    const double d = toDouble();
    // Checked before the cast, whose result is undefined for a double beyond the range of float.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        raise(ErrorNumber::Overflow);
    return static_cast<float>(d);
}

std::int16_t Variant::toInt16() const {
    return roundToInt16(toDouble());
}

std::int32_t Variant::toInt32() const {
    return roundToInt32(toDouble());
}

// No rounding takes place, so 0.5 is true; the text "False" parses to 0 and is false.
bool Variant::toBool() const {
    return toDouble() != 0;
}

QString Variant::toString() const {
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, NullTag>) {
                raise(ErrorNumber::InvalidUseOfNull);
            } else if constexpr (std::is_same_v<T, BoolTag>) {
                return x.value ? QStringLiteral("True") : QStringLiteral("False");
            } else if constexpr (std::is_same_v<T, QString>) {
                return x;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<Object>>) {
                raise(ErrorNumber::TypeMismatch);
            } else if constexpr (std::is_same_v<T, float>) {
                // Seven digits hide the error of the binary form: 0.1 held as a float prints as
                // 0.1, not 0.100000001.
                return QString::number(x, 'g', 7);
            } else if constexpr (std::is_same_v<T, double>) {
                return QString::number(x, 'g', 15);
            } else {
                return QString::number(x);
            }
        },
        v_);
}

// Nothing raises the same error as a value that is no object, so the result is never null.
std::shared_ptr<Object> Variant::toObject() const {
    if (const auto* o = std::get_if<std::shared_ptr<Object>>(&v_); o && *o)
        return *o;
    raise(ErrorNumber::ObjectRequired);
}

bool operator==(const Variant& a, const Variant& b) {
    using Type = Variant::Type;
    const Type ta = a.type();
    const Type tb = b.type();
    if (ta == Type::Null || tb == Type::Null)
        return ta == tb;
    if (ta == Type::Object || tb == Type::Object) {
        if (ta != tb)
            return false;
        const auto& oa = std::get<std::shared_ptr<Object>>(a.v_);
        const auto& ob = std::get<std::shared_ptr<Object>>(b.v_);
        if (!oa || !ob)
            return oa == ob;
        return oa == ob || oa->equals(*ob);
    }
    if (ta == Type::String && tb == Type::String) {
        return std::get<QString>(a.v_) == std::get<QString>(b.v_);
    }
    if (ta == Type::String || tb == Type::String) {
        // A text equals only the empty value, and only when it is empty itself.
        const Variant& text = ta == Type::String ? a : b;
        const Variant& other = ta == Type::String ? b : a;
        return other.isEmpty() && std::get<QString>(text.v_).isEmpty();
    }
    // Empty, Boolean and the number types meet here: Empty equals 0 and False, and True equals -1.
    return a.toDouble() == b.toDouble();
}

}  // namespace formsrt
