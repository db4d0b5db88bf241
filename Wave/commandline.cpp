#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace tambrel {

namespace {
constexpr int kUsageError = 2;

// Qt's own options, as QGuiApplication, QApplication and the X11 and Wayland
// platforms take them: with one dash or two, a value either the next
// argument or, for a few, after "=".
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"sync", false},
    {"qmljsdebugger", false},
};

const ToolkitOption* toolkitOption(QString argument, bool* valueAttached) {
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--"))
        return nullptr;
    argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
    *valueAttached = argument.contains(QLatin1Char('='));
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    for (const ToolkitOption& option : kToolkitOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}
}  // namespace

QStringList withoutToolkitOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool valueAttached = false;
        const ToolkitOption* option = i > 0 ? toolkitOption(arguments[i], &valueAttached) : nullptr;
        if (!option)
            kept << arguments[i];
        else if (option->takesValue && !valueAttached)
            ++i;  // its value
    }
    return kept;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays WAV sound files. With FILE, opens it as if chosen with the picture button "
        "and starts playing it."));
    // Qt's own help option would offer --help-all, which only showHelp()
    // answers, by ending the program; this one is answered like the rest.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption newInstance(
        QStringLiteral("new-instance"),
        QStringLiteral("Starts a player of its own, even when one runs already."));
    parser.addOption(newInstance);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The WAV file to play."),
                                 QStringLiteral("[FILE]"));

    CommandLine line;
    const auto fail = [&](const QString& why) {
        line.exitStatus = kUsageError;
        line.text = QStringLiteral("%1: %2\n\n%3")
                        .arg(QCoreApplication::applicationName(), why, parser.helpText());
        return line;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        line.exitStatus = 0;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.exitStatus = 0;
        line.text = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion());
        return line;
    }
    line.newInstance = parser.isSet(newInstance);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("one file at most, not %1.").arg(files.size()));
    // The Open dialog gives whole paths; a name relative to the current
    // folder is made one here, before the program's own folder could matter.
    if (!files.isEmpty() && !files.first().isEmpty())
        line.file = QFileInfo(files.first()).absoluteFilePath();
    return line;
}

}  // namespace tambrel
