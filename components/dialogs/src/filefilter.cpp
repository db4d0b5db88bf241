/*
 * Turns a text such as "Songs|*.wav;*.mp3" into filters, and each filter into the form Qt's file
 * dialog takes, "Songs (*.wav *.mp3)".
 */
#include <tambrel/dialogs/filefilter.h>

namespace tambrel::dialogs {

namespace {

QStringList splitPatterns(const QString& text) {
    QStringList patterns;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        // On this system "*.*" would skip names without a dot; the text means
        // every file.
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns;
}

}  // namespace

ParsedFilter parseFilter(const QString& text) {
    ParsedFilter result;
    QStringList parts = text.split(QLatin1Char('|'));
    // One closing bar is forgiven: "Songs|*.wav|" splits into three parts, and the empty last one
    // would otherwise be a description without patterns.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    // An empty text still splits into one empty part; it means no filters, not an error.
    if (parts.size() == 1 && parts.first().isEmpty())
        return result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QStringList patterns =
            i + 1 < parts.size() ? splitPatterns(parts.at(i + 1)) : QStringList{};
        if (patterns.isEmpty()) {
            result.error = DialogError::BadFilter;
            // One bad pair refuses the whole text, the good pairs before it included.
            result.filters.clear();
            return result;
        }
        result.filters.push_back({parts.at(i), patterns});
    }
    return result;
}

QString qtNameFilter(const FileFilter& filter) {
    const QString patterns = filter.patterns.join(QLatin1Char(' '));
    const QString description = filter.description.isEmpty() ? patterns : filter.description;
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}

}  // namespace tambrel::dialogs
