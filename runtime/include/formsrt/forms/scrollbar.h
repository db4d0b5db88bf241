/*
 * Adds a range, a value and two step sizes to what Control provides, and exposes them by name as
 * Qt properties.
 */
#pragma once
// A horizontal scroll bar with a 16-bit range and value.

#include <QString>
#include <cstdint>

#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT ScrollBar : public Control {
    Q_OBJECT
    Q_PROPERTY(qint16 min READ min WRITE setMin)
    Q_PROPERTY(qint16 max READ max WRITE setMax)
    Q_PROPERTY(qint16 value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(qint16 smallChange READ smallChange WRITE setSmallChange)
    Q_PROPERTY(qint16 largeChange READ largeChange WRITE setLargeChange)
public:
    ScrollBar(Container* container, const QString& name);

    std::int16_t min() const;
    void setMin(std::int16_t value);
    std::int16_t max() const;
    void setMax(std::int16_t value);
    // A value outside min..max raises 380.
    std::int16_t value() const;
    // The range has to admit the value first: with max at 10, setting 20 raises 380 until
    // setMax(20) has run.
    void setValue(std::int16_t value);
    std::int16_t smallChange() const;
    // 32767 is the type's own maximum, so only zero and negative steps can raise.
    void setSmallChange(std::int16_t value);  // 1..32767, else 380
    std::int16_t largeChange() const;
    void setLargeChange(std::int16_t value);  // 1..32767, else 380

signals:
    // Carries no value; a handler reads value() itself.
    void changed();
};

}  // namespace formsrt
