// scroller-host: places the scrolling-text control in a window, lets the
// user change its text, direction and speed, and saves and loads its
// settings as a bag file.
//
//   scroller-host [--load <bag>] [--set-text <text>] [--set-direction up|down|left|right]
//                 [--set-interval <ms>] [--set-amount <twips>] [--save <bag>] [--print]
//
// The settings given are applied in that order. With --save or --print the
// program does only that and exits, without showing its window.

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>
#include <optional>

#include <formsrt/core/error.h>
#include "hostwindow.h"
#include "scrollerhost.h"

namespace {

using zyk::ScrollType;

// Read both ways: directionNamed goes from name to value, directionName from value to name. The
// names are spelled out again in the usage error and in the option's help text, so a new entry has
// to be added there too.
constexpr struct {
    const char* name;
    ScrollType direction;
} kDirectionNames[] = {
    {"up", ScrollType::Up},
    {"down", ScrollType::Down},
    {"left", ScrollType::Left},
    {"right", ScrollType::Right},
};

// A command-line fault, told as the usage error it is.
struct UsageError {
    QString text;
};

// Case is ignored, so "LEFT" gives ScrollType::Left. A name that matches no entry, the empty one
// included, ends the program with status 2 through main.
ScrollType directionNamed(const QString& name) {
    for (const auto& entry : kDirectionNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.direction;
    throw UsageError{QStringLiteral("\"%1\" is not a direction (up, down, left, right)").arg(name)};
}

// A direction outside the table is given as its number, so printing the settings doesn't fail on
// it.
QString directionName(ScrollType direction) {
    for (const auto& entry : kDirectionNames)
        if (entry.direction == direction)
            return QString::fromLatin1(entry.name);
    return QString::number(static_cast<int>(direction));
}

// Takes the option's name without its dashes, for the message. "12.5", an empty value and a number
// beyond the range of int are all refused; "-5" passes, as whether it suits the setting is left to
// the control.
int number(const QString& option, const QString& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("--%1: \"%2\" is not a whole number").arg(option, value)};
    return n;
}

// One set of option objects serves both the registration in main and the lookups in apply, so the
// two cannot disagree on a name.
struct Options {
    QCommandLineOption load{QStringLiteral("load"), QStringLiteral("Load settings from <bag>."),
                            QStringLiteral("bag")};
    QCommandLineOption text{QStringLiteral("set-text"), QStringLiteral("Set the text."),
                            QStringLiteral("text")};
    QCommandLineOption direction{QStringLiteral("set-direction"),
                                 QStringLiteral("Set the direction: up, down, left or right."),
                                 QStringLiteral("direction")};
    QCommandLineOption interval{QStringLiteral("set-interval"),
                                QStringLiteral("Set the milliseconds between steps."),
                                QStringLiteral("ms")};
    QCommandLineOption amount{QStringLiteral("set-amount"),
                              QStringLiteral("Set the twips moved per step."),
                              QStringLiteral("twips")};
    QCommandLineOption save{QStringLiteral("save"),
                            QStringLiteral("Save the settings to <bag> and exit."),
                            QStringLiteral("bag")};
    QCommandLineOption print{QStringLiteral("print"),
                             QStringLiteral("Print the settings and exit.")};
};

// Fetches host.scroller() anew for each setting, because a load replaces the object behind that
// reference. An exception leaves the settings before it applied and skips the rest.
void apply(const QCommandLineParser& parser, const Options& o, ScrollerHost& host) {
    // Has to come first: the load replaces the whole control and would discard anything set before
    // it. With --load a.bag --set-interval 50, the bag's other settings stay and only the interval
    // is overridden.
    if (parser.isSet(o.load))
        host.load(parser.value(o.load));
    if (parser.isSet(o.text))
        host.scroller().setText(parser.value(o.text));
    if (parser.isSet(o.direction))
        host.scroller().setScrollType(directionNamed(parser.value(o.direction)));
    if (parser.isSet(o.interval))
        host.scroller().setInterval(number(o.interval.names().first(), parser.value(o.interval)));
    if (parser.isSet(o.amount))
        host.scroller().setAmount(
            std::int32_t{number(o.amount.names().first(), parser.value(o.amount))});
}

// The stream is local, so its buffered lines reach stdout when the function returns.
void print(ScrollerHost& host) {
    QTextStream out(stdout);
    const zyk::Scroller& scroller = host.scroller();
    out << "Text=" << scroller.text() << '\n'
        << "Direction=" << directionName(scroller.scrollType()) << '\n'
        << "Interval=" << scroller.interval() << '\n'
        << "Amount=" << scroller.amount().toInt32() << '\n';
}

}  // namespace

// Exit status: 0 after a batch run, 2 for a bad direction or number, 1 for a run-time error,
// otherwise what the event loop returns.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scroller-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Places the scrolling-text control."));
    parser.addHelpOption();
    const Options o;
    parser.addOptions({o.load, o.text, o.direction, o.interval, o.amount, o.save, o.print});
    // Ends the program itself for --help, an unknown option or a missing value, so the code below
    // sees only options that parsed.
    parser.process(app);
    // Worked out before the try block because the error handler needs it as well.
    const bool batch = parser.isSet(o.save) || parser.isSet(o.print);

    QTextStream err(stderr);
    try {
        // Built in batch mode too, since the window places the control that the options act on; it
        // is just not shown.
        HostWindow window;
        apply(parser, o, window.host());
        if (batch) {
            // Saving goes before printing, so a failed save prints no settings.
            if (parser.isSet(o.save))
                window.host().save(parser.value(o.save));
            if (parser.isSet(o.print))
                print(window.host());
            return 0;
        }
        // Follows apply, so that the fields start with the values from the command line.
        window.showSettings();
        window.show();
        return app.exec();
    } catch (const UsageError& e) {
        err << "scroller-host: " << e.text << '\n';
        return 2;
    } catch (const formsrt::RuntimeError& e) {
        const QString text = QStringLiteral("%1 (error %2)").arg(e.description()).arg(e.number());
        err << "scroller-host: " << text << '\n';
        // A batch run reports on stderr only, so a script isn't held up by a box waiting for a
        // click. The window is already destroyed here, hence the null parent.
        if (!batch)
            QMessageBox::critical(nullptr, QStringLiteral("Scroller host"), text);
        return 1;
    }
}
