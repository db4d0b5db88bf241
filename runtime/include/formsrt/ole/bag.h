#pragma once
// Property bags on both sides: the host's IPropertyBag over its stored
// PropertyBag, and the control's reader/writer with defaults.

#include <QString>

#include <formsrt/core/propertybag.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/comobject.h>
#include <formsrt/ole/interfaces.h>

namespace formsrt::ole {

// The host lends its stored bag for one load or save call. The control MUST
// NOT keep a reference after that call returns; the adapter lives on the
// host's stack, so its last release does not delete it.
class FORMSRT_EXPORT PropertyBagAdapter final : public ComObject<IPropertyBag> {
public:
    explicit PropertyBagAdapter(PropertyBag& bag) : bag_(bag) {}
    ~PropertyBagAdapter() override = default;

    HResult read(const QString& name, Variant* value) noexcept override;
    HResult write(const QString& name, const Variant& value) noexcept override;

private:
    void lastReleased() noexcept override {}
    PropertyBag& bag_;
};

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
