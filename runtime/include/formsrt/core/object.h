#pragma once
// The base of every object a Variant can hold (fonts, control references).

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Numeric equality of two objects held in variants; identity by default.
    virtual bool equals(const Object& other) const { return this == &other; }
};

}  // namespace formsrt
