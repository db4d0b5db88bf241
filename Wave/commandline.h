#pragma once
// The player's command line: TambrelMM [--help] [--version] [--new-instance] [FILE].

#include <QString>
#include <QStringList>
#include <optional>

namespace tambrel {

struct CommandLine {
    // The song to open and play at start; empty when none is named.
    QString file;
    // A player of its own, beside the one already running in the session,
    // rather than handing the file to that one.
    bool newInstance = false;
    // Set when the program ends at once with this status (help, version, a
    // wrong command line), after printing `text`: to the standard output
    // for status 0, to the standard error otherwise.
    std::optional<int> exitStatus;
    QString text;
};

// `arguments` as QCoreApplication::arguments() gives them, program first.
// The application's name and version must be set already.
CommandLine parseCommandLine(const QStringList& arguments);

// `arguments` less the options Qt takes for itself when the display opens
// (-platform NAME, -style NAME, -reverse, ...), so that the line can be
// judged before there is a display.
QStringList withoutToolkitOptions(const QStringList& arguments);

}  // namespace tambrel
