/*
 * Lets a control read and write a host's property bag through the bag interface, with result codes
 * in place of exceptions.
 */
#include <formsrt/ole/host/bagadapter.h>

namespace formsrt::ole {

HResult PropertyBagAdapter::read(const QString& name, Variant* value) noexcept {
    if (!value)
        return HResult::Pointer;
    // A missing name is a failure, unlike a stored empty value, and leaves *value untouched.
    if (!bag_.contains(name))
        return HResult::InvalidArgument;
    *value = bag_.read(name, {});
    return HResult::Ok;
}

HResult PropertyBagAdapter::write(const QString& name, const Variant& value) noexcept try {
    bag_.set(name, value);
    return HResult::Ok;
} catch (...) {
    return HResult::OutOfMemory;
}

}  // namespace formsrt::ole
