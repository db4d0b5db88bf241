#pragma once
// The named values of the controls' properties. Each setter taking one of
// these has an int overload beside it for the dispatch path, where a value
// outside the range raises 380; the typed one cannot be out of range.
// Q_ENUM_NS lets hosts, Designer and tests reach the values by name.

#include <QObject>
#include <cstdint>

#include <formsrt/formsrt_export.h>

namespace formsrt {
Q_NAMESPACE_EXPORT(FORMSRT_EXPORT)

enum class BorderStyle : std::int16_t { None = 0, FixedSingle = 1 };
Q_ENUM_NS(BorderStyle)

enum class Alignment : std::int16_t { Left = 0, Right = 1, Center = 2 };
Q_ENUM_NS(Alignment)

}  // namespace formsrt
