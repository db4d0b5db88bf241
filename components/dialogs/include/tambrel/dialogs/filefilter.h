#pragma once

#include <tambrel/dialogs/dialogerror.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace tambrel::dialogs {

// One file type of the dialog: what the user reads, and the name patterns.
struct FileFilter {
    QString description;
    QStringList patterns;

    bool operator==(const FileFilter&) const = default;
};

struct ParsedFilter {
    DialogError error = DialogError::None;
    std::vector<FileFilter> filters;
};

// Splits a filter text of the form "description|patterns|description|patterns"
// (a final "|" is allowed) into file types. Patterns are separated by ";" and
// trimmed; "*.*" means every file and becomes "*". An empty text gives no
// file types. A description with no pattern after it is BadFilter.
ParsedFilter parseFilter(const QString& text);

// The file type as QFileDialog reads it: "description (pattern pattern)".
// With QFileDialog::HideNameFilterDetails the user sees the description alone.
QString qtNameFilter(const FileFilter& filter);

}  // namespace tambrel::dialogs
