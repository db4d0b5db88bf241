// The manifest reader on any bytes: the input becomes the manifest beside
// this program (both registries are absent), then classes are looked up in
// it. Runs one process at a time, as the manifest's place is fixed.

#include <cstdlib>

#include <formsrt/ole/registry/registry.h>
#include "classlookup.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString none = fuzz::scratchFolder() + QStringLiteral("/none.ini");
    setenv("FORMSRT_REGISTRY", qPrintable(none), 1);
    setenv("FORMSRT_SYSTEM_REGISTRY", qPrintable(none), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString manifest = formsrt::ole::manifestPath();
    const QByteArray input = fuzz::bytesOf(data, size);
    fuzz::writeFresh(manifest, input);
    fuzz::lookUpClasses(input, manifest, true);
    return 0;
}
