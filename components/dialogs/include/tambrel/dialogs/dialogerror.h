#pragma once

#include <QString>

namespace tambrel::dialogs {

// Every failure of the common dialog. The values are stable: a host may
// report them as its error number.
enum class DialogError {
    None = 0,
    BadFilter = 1,       // a Filter description with no pattern after it
    BadMaxFileSize = 2,  // a MaxFileSize below 1
    NameTooLong = 3,     // the chosen name is longer than MaxFileSize characters
    // 4 is no longer given.
    NameNotRepresentable = 5,  // the chosen file's name is no text in the system's encoding
};

// The user-facing text of an error; `detail` names what was wrong (the
// filter text, the name and its length, ...) and may be empty.
QString dialogErrorText(DialogError error, const QString& detail = {});

}  // namespace tambrel::dialogs
