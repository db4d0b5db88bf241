#include <formsrt/core/error.h>

#include <array>
#include <utility>

namespace formsrt {

namespace {
struct Entry {
    int number;
    const char* text;
};
constexpr std::array kTexts{
    Entry{5, "Invalid procedure call or argument"},
    Entry{6, "Overflow"},
    Entry{7, "Out of memory"},
    Entry{9, "Subscript out of range"},
    Entry{11, "Division by zero"},
    Entry{13, "Type mismatch"},
    Entry{52, "Bad file name or number"},
    Entry{53, "File not found"},
    Entry{57, "Device I/O error"},
    Entry{62, "Input past end of file"},
    Entry{70, "Permission denied"},
    Entry{75, "Path/File access error"},
    Entry{76, "Path not found"},
    Entry{91, "Object variable or With block variable not set"},
    Entry{94, "Invalid use of Null"},
    Entry{321, "Invalid file format"},
    Entry{380, "Invalid property value"},
    Entry{424, "Object required"},
    Entry{438, "Object doesn't support this property or method"},
    Entry{450, "Wrong number of arguments or invalid property assignment"},
};
}  // namespace

QString errorText(int number) {
    for (const Entry& e : kTexts) {
        if (e.number == number)
            return QString::fromLatin1(e.text);
    }
    return QStringLiteral("Application-defined or object-defined error");
}

RuntimeError::RuntimeError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    what_ = QStringLiteral("%1 (error %2)").arg(description_).arg(number_).toStdString();
}

RuntimeError::RuntimeError(ErrorNumber number, QString source)
    : RuntimeError(static_cast<int>(number), errorText(static_cast<int>(number)),
                   std::move(source)) {}

void raise(ErrorNumber number, const QString& source) {
    throw RuntimeError(number, source);
}

}  // namespace formsrt
