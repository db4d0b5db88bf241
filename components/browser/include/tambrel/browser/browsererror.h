#pragma once

#include <QString>

namespace tambrel::browser {

// Every failure of a navigation. The values are stable: a host may report
// them as its error number. The browser shows the same text as its page.
enum class BrowserError {
    None = 0,
    PageNotFound = 1,    // no file at that path, or a folder
    PageUnreadable = 2,  // the file exists but cannot be read
    NotLocal = 3,        // an address that is not a local file (http, ftp, ...)
};

// The text of an error; `address` is the path or address concerned.
QString browserErrorText(BrowserError error, const QString& address, const QString& detail = {});

}  // namespace tambrel::browser
