/*
 * Builds a QFont from a font description, putting an installed face in place of one that is
 * missing. An installed family is used under its own name, and the table is searched only for the
 * rest.
 */
#include "forms/fontmap.h"

#include <QFontDatabase>
#include <algorithm>
#include <utility>

namespace formsrt {

namespace {
// Faces forms were designed with, and the installed faces of the same kind
// (fonts-dseg, fonts-dejavu-core) that stand in for them.
const std::pair<const char*, const char*> kSubstitutes[] = {
    {"Digiface", "DSEG14 Classic"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
};
}  // namespace

QString substituteFontFamily(const QString& name) {
    if (QFontDatabase::hasFamily(name))
        return name;
    for (const auto& [from, to] : kSubstitutes) {
        if (name.compare(QLatin1String(from), Qt::CaseInsensitive) == 0) {
            const QString replacement = QString::fromLatin1(to);
            return QFontDatabase::hasFamily(replacement) ? replacement : name;
        }
    }
    return name;
}

QFont toQFont(const FontDescription& description) {
    QFont font(substituteFontFamily(description.name));
    // Qt needs a size above 0, so 0 or less becomes 8.25, the default of FontDescription.
    font.setPointSizeF(description.size > 0 ? description.size : 8.25);
    // Qt's weights run from 1 to 1000: 700 passes unchanged, while 0 becomes 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikethrough);
    return font;
}

}  // namespace formsrt
