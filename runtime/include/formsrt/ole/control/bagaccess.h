#pragma once
// The control's side of a property bag: the host's IPropertyBag read and
// written with defaults.

#include <QString>

#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/interfaces.h>

namespace formsrt::ole {

// The control's view of the bag during ReadProperties / WriteProperties.
// Failures raise RuntimeError, which ends the load or save with that error.
class FORMSRT_EXPORT PropertyBagAccess {
public:
    PropertyBagAccess(IPropertyBag* bag, bool saveAll) : bag_(bag), saveAll_(saveAll) {}

    // The stored value of name, or defaultValue when the bag has none.
    Variant ReadProperty(const QString& name, const Variant& defaultValue) const;
    // Stores value unless it equals defaultValue (numbers compare as numbers,
    // fonts by their attributes); a save that asks for all values stores it.
    void WriteProperty(const QString& name, const Variant& value,
                       const Variant& defaultValue) const;

private:
    IPropertyBag* bag_;
    bool saveAll_;
};

}  // namespace formsrt::ole
