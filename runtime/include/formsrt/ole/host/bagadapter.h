#pragma once
// The host's side of a property bag: its stored PropertyBag lent to a
// control as an IPropertyBag.

#include <QString>

#include <formsrt/core/propertybag.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/comobject.h>
#include <formsrt/ole/abi/interfaces.h>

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

}  // namespace formsrt::ole
