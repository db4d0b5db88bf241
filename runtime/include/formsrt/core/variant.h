#pragma once
// A tagged value: empty, null, 16- or 32-bit integer, single or double real,
// text, Boolean or object. Conversions follow the run time's rules: integers
// round halves to the even neighbour and raise Overflow (6) outside their
// range; text is parsed as a number where a number is wanted (Type mismatch,
// 13, when it is none); Booleans are -1 and 0, and any non-zero value is true.

#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

#include <formsrt/core/object.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Variant {
public:
    enum class Type { Empty, Null, Int16, Int32, Single, Double, String, Boolean, Object };

    Variant() = default;  // empty
    static Variant null();
    static Variant fromBool(bool value);
    Variant(std::int16_t value) : v_(value) {}
    Variant(std::int32_t value) : v_(value) {}
    Variant(float value) : v_(value) {}
    Variant(double value) : v_(value) {}
    Variant(QString value) : v_(std::move(value)) {}
    Variant(const char* value) : v_(QString::fromUtf8(value)) {}
    Variant(std::shared_ptr<Object> value) : v_(std::move(value)) {}
    // A bool would silently become an integer; Booleans go through fromBool.
    Variant(bool) = delete;

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const;  // integers, reals, Booleans and empty
    bool isNothing() const;  // an object variable that holds no object
    QString typeName() const;

    // Conversions; each raises a RuntimeError when the value has no such form.
    double toDouble() const;
    float toSingle() const;
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    bool toBool() const;
    QString toString() const;
    std::shared_ptr<Object> toObject() const;  // Object required (424) otherwise

    // Equality as the property bag needs it: numbers (Booleans and empty
    // included) compare by value whatever their types; texts compare as texts;
    // empty equals the empty text; objects compare through Object::equals.
    friend FORMSRT_EXPORT bool operator==(const Variant& a, const Variant& b);

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct BoolTag {
        bool value;
    };
    std::variant<std::monostate, NullTag, std::int16_t, std::int32_t, float, double, QString,
                 BoolTag, std::shared_ptr<Object>>
        v_;
};

// Rounding of reals to integers: to the nearest, halves to the even neighbour.
FORMSRT_EXPORT std::int16_t roundToInt16(double value);  // Overflow (6) outside -32768..32767
FORMSRT_EXPORT std::int32_t roundToInt32(double value);  // Overflow (6) outside the 32-bit range
// Text to number: blanks around it allowed, decimal or &H/&O forms;
// Type mismatch (13) for anything else.
FORMSRT_EXPORT double parseNumber(const QString& text);

}  // namespace formsrt
