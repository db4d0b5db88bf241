// Built against the installed run time twice, through its CMake package and
// through pkg-config, with no language level given by the build: the
// headers' std::span and the check below need the C++20 the package gives.
// Prints the version the headers carry and a class id the library formats.
#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/host/latebound.h>
#include <formsrt/version.h>

#include <QTextStream>

static_assert(__cplusplus >= 202002L, "the package did not give C++20");
static_assert(FORMSRT_VERSION >= FORMSRT_VERSION_CHECK(1, 0, 0) &&
              FORMSRT_VERSION < FORMSRT_VERSION_CHECK(FORMSRT_VERSION_MAJOR + 1, 0, 0));

int main() {
    constexpr auto id = formsrt::ole::Guid::literal("{0C5A37E2-6B1D-4F0E-9D8C-2A4B6E8F1C3D}");
    QTextStream(stdout) << FORMSRT_VERSION_STRING << ' ' << id.toString() << '\n';
    return 0;
}
