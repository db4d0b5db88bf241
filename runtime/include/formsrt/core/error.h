#pragma once
// Run-time errors: a number, a description and a source, as the forms run
// time reports them. Thrown as C++ exceptions inside a module only; at a
// component boundary they travel as an exception record instead.

#include <QString>
#include <exception>
#include <string>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// The platform's error numbers that this run time raises, each listed once:
// its name, its number and its standard text. A number that is only ever
// raised with a description of its own has no standard text (nullptr).
// Kept in ascending order of number.
#define FORMSRT_ERROR_NUMBERS(X)                                                               \
    X(InvalidProcedureCall, 5, "Invalid procedure call or argument")                           \
    X(Overflow, 6, "Overflow")                                                                 \
    X(OutOfMemory, 7, "Out of memory")                                                         \
    X(SubscriptOutOfRange, 9, "Subscript out of range")                                        \
    X(DivisionByZero, 11, "Division by zero")                                                  \
    X(TypeMismatch, 13, "Type mismatch")                                                       \
    X(DllLoadFailed, 48, nullptr) /* a module that cannot be loaded */                         \
    X(InternalError, 51, nullptr)                                                              \
    X(BadFileNameOrNumber, 52, "Bad file name or number")                                      \
    X(FileNotFound, 53, "File not found")                                                      \
    X(DeviceIOError, 57, "Device I/O error")                                                   \
    X(InputPastEndOfFile, 62, "Input past end of file")                                        \
    X(PermissionDenied, 70, "Permission denied")                                               \
    X(PathFileAccessError, 75, "Path/File access error")                                       \
    X(PathNotFound, 76, "Path not found")                                                      \
    X(ObjectVariableNotSet, 91, "Object variable or With block variable not set")              \
    X(InvalidUseOfNull, 94, "Invalid use of Null")                                             \
    X(InvalidFileFormat, 321, "Invalid file format")                                           \
    X(InvalidPropertyValue, 380, "Invalid property value")                                     \
    X(PropertyReadOnly, 383, nullptr)                                                          \
    X(ObjectRequired, 424, "Object required")                                                  \
    X(CannotCreateObject, 429, nullptr)                                                        \
    X(ObjectDoesNotSupport, 438, "Object doesn't support this property or method")             \
    X(AutomationError, 440, nullptr)                                                           \
    X(WrongNumberOfArguments, 450, "Wrong number of arguments or invalid property assignment") \
    X(EntryPointNotFound, 453, nullptr) /* a module without the exports of a component module */

enum class ErrorNumber : int {
#define FORMSRT_ERROR_ENUMERATOR(name, number, text) name = number,
    FORMSRT_ERROR_NUMBERS(FORMSRT_ERROR_ENUMERATOR)
#undef FORMSRT_ERROR_ENUMERATOR
};

// The standard text of an error number ("Overflow", "Type mismatch", ...);
// "Application-defined or object-defined error" for numbers it does not know.
FORMSRT_EXPORT QString errorText(int number);

class FORMSRT_EXPORT RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description, QString source = {});
    explicit RuntimeError(ErrorNumber number, QString source = {});

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    QString source_;
    std::string what_;
};

[[noreturn]] FORMSRT_EXPORT void raise(ErrorNumber number, const QString& source = {});

}  // namespace formsrt
