/*
 * Turns error numbers into texts and exceptions. The table is generated from a single macro list,
 * which keeps each number beside its text. raise builds a RuntimeError from a number, whose
 * constructor fetches the text through errorText and delegates to the general one.
 */
#include <formsrt/core/error.h>

#include <algorithm>
#include <array>
#include <utility>

namespace formsrt {

namespace {
struct Entry {
    int number;
    const char* text;
};
constexpr std::array kTexts{
#define FORMSRT_ERROR_ENTRY(name, number, text) Entry{number, text},
    FORMSRT_ERROR_NUMBERS(FORMSRT_ERROR_ENTRY)
#undef FORMSRT_ERROR_ENTRY
};
// Two names for one number would give the second the first one's text.
static_assert(std::adjacent_find(kTexts.begin(), kTexts.end(),
                                 [](Entry a, Entry b) { return a.number >= b.number; }) ==
                  kTexts.end(),
              "the error numbers are not listed once each in ascending order");
}  // namespace

QString errorText(int number) {
    for (const Entry& e : kTexts) {
        // An entry with a null text falls through to the general message.
        if (e.number == number && e.text)
            return QString::fromLatin1(e.text);
    }
    return QStringLiteral("Application-defined or object-defined error");
}

RuntimeError::RuntimeError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    // Uses the members because the parameters have been moved from. Number 6 with "Overflow" gives
    // "Overflow (error 6)".
    what_ = QStringLiteral("%1 (error %2)").arg(description_).arg(number_).toStdString();
}

RuntimeError::RuntimeError(ErrorNumber number, QString source)
    : RuntimeError(static_cast<int>(number), errorText(static_cast<int>(number)),
                   std::move(source)) {}

void raise(ErrorNumber number, const QString& source) {
    throw RuntimeError(number, source);
}

}  // namespace formsrt
