// The registry reader on any bytes: the input becomes the user's registry
// (the system's is absent, and the program has no manifest), then classes
// are looked up in it.

#include <cstdlib>

#include "classlookup.h"
#include "fuzzcheck.h"

namespace {
QString userRegistry() {
    return fuzz::scratchFolder() + QStringLiteral("/registry.ini");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString none = fuzz::scratchFolder() + QStringLiteral("/none.ini");
    setenv("FORMSRT_REGISTRY", qPrintable(userRegistry()), 1);
    setenv("FORMSRT_SYSTEM_REGISTRY", qPrintable(none), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    fuzz::writeFresh(userRegistry(), input);
    fuzz::lookUpClasses(input, userRegistry(), false);
    return 0;
}
