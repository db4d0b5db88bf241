#pragma once
// Whether a module file can be mapped whole. dlopen maps a shared object's
// segments as its program headers say; a segment that lies past the end of
// a file cut short is mapped all the same, and the first touch of it kills
// the program with SIGBUS. So the headers are checked against the file's
// size before the module is loaded, and every other segment (RELRO, the
// dynamic section, notes) must lie within the memory of a loadable one,
// where the loader will look for it.

#include <QString>
#include <optional>

#include <formsrt/core/regularfile.h>
#include <formsrt/formsrt_export.h>

namespace formsrt::ole {

// Why file is no shared object of this machine that lies wholly within its
// size; nullopt when it is one. Raises RuntimeError (75) when it cannot be
// read.
FORMSRT_EXPORT std::optional<QString> moduleImageFault(const RegularFile& file);

}  // namespace formsrt::ole
