#pragma once

#include <QLibrary>
#include <QString>

namespace tambrel::media {

// A shared library loaded when it is first needed, instead of by the program
// as it starts: the sound libraries bring dozens of others with them, which a
// player that has opened no file yet has no use for. Loaded for good (QLibrary
// unloads only when told). Used by one thread at a time.
class DynamicLibrary {
public:
    // Loads `name` with its ABI `version` ("SDL2-2.0", 0: libSDL2-2.0.so.0).
    DynamicLibrary(const char* name, int version);

    // Points `slot` at the library's function `symbol`; left null, with the
    // error recorded, when the library or the function is missing.
    template <typename Function>
    void resolve(Function*& slot, const char* symbol) {
        slot = reinterpret_cast<Function*>(find(symbol));
    }
    // Empty once the library and every function asked for were found;
    // otherwise names the library and says what was missing.
    const QString& error() const { return error_; }

private:
    QFunctionPointer find(const char* symbol);

    QLibrary library_;
    QString error_;
};

}  // namespace tambrel::media
