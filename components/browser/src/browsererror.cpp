/*
 * Builds the browser's message text from a fixed sentence for the error, the address and an
 * optional detail on its own line.
 */
#include <tambrel/browser/browsererror.h>

namespace tambrel::browser {

namespace {

QString reason(BrowserError error) {
    switch (error) {
        case BrowserError::None:
            return QStringLiteral("No error.");
        case BrowserError::PageNotFound:
            return QStringLiteral("Page not found: %1");
        case BrowserError::PageUnreadable:
            return QStringLiteral("The page %1 cannot be read.");
        case BrowserError::NotLocal:
            return QStringLiteral(
                "The address %1 is not a local file. This browser shows local pages only.");
    }
    return QStringLiteral("Unknown error.");
}

}  // namespace

QString browserErrorText(BrowserError error, const QString& address, const QString& detail) {
    QString text = reason(error);
    // Texts without a placeholder skip arg(), which would log a warning.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(address);
    // Added after the address is filled in, so a "%1" inside the detail stays as it is.
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

}  // namespace tambrel::browser
