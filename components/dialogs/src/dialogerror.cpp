/*
 * Builds the text of a dialog error: a fixed sentence chosen by the error code, then the caller's
 * detail, if there is one, on a line below.
 */
#include <tambrel/dialogs/dialogerror.h>

namespace tambrel::dialogs {

namespace {

QString reason(DialogError error) {
    switch (error) {
        case DialogError::None:
            return QStringLiteral("No error.");
        case DialogError::BadFilter:
            return QStringLiteral("The file filter has a description with no pattern after it.");
        case DialogError::BadMaxFileSize:
            return QStringLiteral("The maximum file name length must be at least 1.");
        case DialogError::NameTooLong:
            return QStringLiteral("The chosen file name is longer than the maximum length.");
        case DialogError::NoResources:
            return QStringLiteral(
                "The Open dialog cannot be shown: the program is short of system resources, "
                "and ends.");
    }
    // Reached by a value that no case names, such as a number cast to the enum, so the caller
    // still gets a sentence.
    return QStringLiteral("Unknown error.");
}

}  // namespace

QString dialogErrorText(DialogError error, const QString& detail) {
    QString text = reason(error);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

}  // namespace tambrel::dialogs
