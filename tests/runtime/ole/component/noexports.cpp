// A shared library that is no component module: it exports none of the
// server entry points.
extern "C" int formsrtTestNothing() {
    return 0;
}
