#include <formsrt/ole/control/bagaccess.h>

#include <formsrt/core/error.h>

namespace formsrt::ole {

Variant PropertyBagAccess::ReadProperty(const QString& name, const Variant& defaultValue) const {
    Variant value;
    const HResult hr = bag_->read(name, &value);
    if (hr == HResult::InvalidArgument)
        return defaultValue;
    if (!succeeded(hr)) {
        throw RuntimeError(
            static_cast<int>(ErrorNumber::DeviceIOError),
            QStringLiteral("Device I/O error: reading \"%1\": %2").arg(name, hresultText(hr)));
    }
    return value;
}

void PropertyBagAccess::WriteProperty(const QString& name, const Variant& value,
                                      const Variant& defaultValue) const {
    if (!saveAll_ && value == defaultValue)
        return;
    const HResult hr = bag_->write(name, value);
    if (!succeeded(hr)) {
        throw RuntimeError(
            static_cast<int>(ErrorNumber::DeviceIOError),
            QStringLiteral("Device I/O error: writing \"%1\": %2").arg(name, hresultText(hr)));
    }
}

}  // namespace formsrt::ole
