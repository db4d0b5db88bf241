#pragma once
// Run-time errors: a number, a description and a source, as the forms run
// time reports them. Thrown as C++ exceptions inside a module only; at a
// component boundary they travel as an exception record instead.

#include <QString>
#include <exception>
#include <string>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// The platform's error numbers that this run time raises.
enum class ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    DllLoadFailed = 48,  // a module that cannot be loaded
    InternalError = 51,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    DeviceIOError = 57,
    InputPastEndOfFile = 62,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ObjectVariableNotSet = 91,
    InvalidUseOfNull = 94,
    InvalidFileFormat = 321,
    InvalidPropertyValue = 380,
    PropertyReadOnly = 383,
    ObjectRequired = 424,
    CannotCreateObject = 429,
    ObjectDoesNotSupport = 438,
    AutomationError = 440,
    WrongNumberOfArguments = 450,
    EntryPointNotFound = 453,  // a module without the exports of a component module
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
