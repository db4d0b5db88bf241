// Prints a class id parsed at compile time (a consteval function of the
// public headers) in the run time's own upper-case form.
#include <formsrt/ole/guid.h>
#include <cstdio>

int main() {
    constexpr auto id = formsrt::ole::Guid::literal("{e606b6df-25be-45b4-a0cb-ddb91fad7866}");
    std::puts(qPrintable(id.toString()));
    return 0;
}
