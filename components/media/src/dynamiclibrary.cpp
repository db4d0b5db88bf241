/*
 * The constructor loads the library and find() looks up one function at a time; the first failure
 * of either kind fills error_, after which lookups return null untried, so the first cause is
 * kept.
 */
#include "dynamiclibrary.h"

namespace tambrel::media {

DynamicLibrary::DynamicLibrary(const char* name, int version)
    : library_(QString::fromLatin1(name), version) {
    // Qt's text names the library and gives the loader's reason.
    if (!library_.load())
        error_ = library_.errorString();
}

QFunctionPointer DynamicLibrary::find(const char* symbol) {
    if (!error_.isEmpty())
        return nullptr;
    const QFunctionPointer found = library_.resolve(symbol);
    if (!found)
        error_ = QStringLiteral("The library %1 has no function %2.")
                     .arg(library_.fileName(), QString::fromLatin1(symbol));
    return found;
}

}  // namespace tambrel::media
