// The property bag's text reader on any bytes: it either reads a bag or
// raises "Invalid file format" (321); a bag it read writes out as text that
// reads back to the very same text.

#include <formsrt/core/error.h>
#include <formsrt/core/propertybag.h>
#include "fuzzcheck.h"

using formsrt::PropertyBag;
using formsrt::RuntimeError;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PropertyBag bag;
    try {
        bag = PropertyBag::parse(fuzz::bytesOf(data, size));
    } catch (const RuntimeError& e) {
        fuzz::check(e.number() == int(formsrt::ErrorNumber::InvalidFileFormat),
                    "a reading failure other than Invalid file format", e.description());
        return 0;
    }
    QByteArray text;
    try {
        text = bag.serialize();
    } catch (const RuntimeError& e) {
        fuzz::check(false, "the bag does not write out", e.description());
    }
    try {
        const PropertyBag again = PropertyBag::parse(text);
        fuzz::check(again.size() == bag.size(), "the written bag reads back to another size",
                    QString::fromUtf8(text));
        fuzz::check(again.serialize() == text, "the written bag reads back differently",
                    QString::fromUtf8(text));
    } catch (const RuntimeError& e) {
        fuzz::check(false, "the bag's own text does not read back", e.description());
    }
    return 0;
}
