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
    NoResources = 4,     // the process is short of what the dialog takes (fatal)
};

// The user-facing text of an error; `detail` names what was wrong (the
// filter text, the name and its length, ...) and may be empty.
QString dialogErrorText(DialogError error, const QString& detail = {});

}  // namespace tambrel::dialogs
