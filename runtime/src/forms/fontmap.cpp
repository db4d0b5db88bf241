#include <formsrt/forms/fontmap.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>
#include <utility>
#include <vector>

namespace formsrt {

namespace {
// Faces forms were designed with, and the installed faces of the same kind
// (fonts-dseg, fonts-dejavu-core) that stand in for them.
//
// The digital face draws a blank a quarter of a letter wide, which runs the
// words of "   Elapsed Time: 00:00" together; a display of that kind shows a
// blank as an unlit digit, so its blanks get a digit's width as word
// spacing. Qt adds word spacing once to a run of blanks, as CSS does, so
// every gap between words is at least a digit wide. The face is also wider
// than the one the forms were laid out with, so it is drawn at 78 % of the
// asked size: the player's captions in 9.75 pt then keep their labels on one
// line, as they did in their own face.
struct Substitute {
    const char* from;
    const char* to;
    double scale;
    bool digitWideBlanks = false;
};
constexpr Substitute kSubstitutes[] = {
    {"Digiface", "DSEG14 Classic", 0.78, true},
    {"MS Sans Serif", "DejaVu Sans", 1.0},
    {"Arial", "DejaVu Sans", 1.0},
    {"Tahoma", "DejaVu Sans", 1.0},
    {"Times New Roman", "DejaVu Serif", 1.0},
    {"Courier New", "DejaVu Sans Mono", 1.0},
};

// A name asked for may be one that fontconfig maps to an installed face, so
// it is looked up as the font database resolves it; a substitute is a face's
// own name, found in the list of installed faces without that (slower)
// resolution.
const Substitute* lookUp(const QString& name) {
    if (QFontDatabase::hasFamily(name))
        return nullptr;
    for (const Substitute& s : kSubstitutes) {
        if (name.compare(QLatin1String(s.from), Qt::CaseInsensitive) == 0)
            return QFontDatabase::families().contains(QLatin1String(s.to), Qt::CaseInsensitive)
                       ? &s
                       : nullptr;
    }
    return nullptr;
}

// What the font database has answered. Asking it goes to fontconfig, which
// is slow enough to show in a label updated twenty times a second, and every
// setter of a control renders it again with its font: answers are kept until
// the installed fonts change.
struct Answers {
    // The substitute for each name asked, by its case-folded name.
    QHash<QString, const Substitute*> substitutes;
    // The Qt fonts made, few in a program: one per description and screen
    // resolution, which a digit's width is measured at.
    struct Made {
        FontDescription description;
        qreal dpi;
        QFont font;
    };
    std::vector<Made> fonts;
};

Answers& answers() {
    static Answers kept;
    static const QMetaObject::Connection forget =
        qGuiApp ? QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged,
                                   [] { kept = Answers(); })
                : QMetaObject::Connection();
    return kept;
}

// The substitute for a face that is not installed, if there is one.
const Substitute* substituteFor(const QString& name) {
    auto& substitutes = answers().substitutes;
    const QString key = name.toCaseFolded();
    const auto it = substitutes.constFind(key);
    if (it != substitutes.constEnd())
        return *it;
    const Substitute* s = lookUp(name);
    substitutes.insert(key, s);
    return s;
}

QFont makeQFont(const FontDescription& description) {
    const Substitute* s = substituteFor(description.name);
    QFont font(s ? QString::fromLatin1(s->to) : description.name);
    const double size = description.size > 0 ? description.size : 8.25;
    font.setPointSizeF(s ? size * s->scale : size);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikethrough);
    if (s && s->digitWideBlanks) {
        const QFontMetricsF metrics(font);
        font.setWordSpacing(metrics.horizontalAdvance(u'0') - metrics.horizontalAdvance(u' '));
    }
    return font;
}

}  // namespace

QString substituteFontFamily(const QString& name) {
    const Substitute* s = substituteFor(name);
    return s ? QString::fromLatin1(s->to) : name;
}

QFont toQFont(const FontDescription& description) {
    // A program that keeps making new sizes starts the list again.
    constexpr std::size_t kMostKept = 64;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0;
    auto& fonts = answers().fonts;
    for (const Answers::Made& made : fonts) {
        if (made.dpi == dpi && made.description == description)
            return made.font;
    }
    if (fonts.size() == kMostKept)
        fonts.clear();
    fonts.push_back({description, dpi, makeQFont(description)});
    return fonts.back().font;
}

}  // namespace formsrt
