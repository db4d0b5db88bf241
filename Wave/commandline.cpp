#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace tambrel {

namespace {
constexpr int kUsageError = 2;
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
