#pragma once
// The text of a manifest or a registry, read and edited line by line: an
// edit changes the lines of the keys it sets or removes and nothing else, so
// comments, blank lines and the order of other entries stay byte for byte.
//
// Names and values are spelled as Qt's INI settings format spells them, so a
// file written by either reads the same in both: a key "Classes/{id}/Module"
// lives in the section [Classes] as "%7Bid%7D\Module"; a value with blanks
// at its ends or any of , ; = " is quoted, and control characters, " and \ are
// escaped. Keys outside any section belong to [General].

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include <formsrt/formsrt_export.h>

namespace formsrt::ole {

class FORMSRT_EXPORT IniFile {
public:
    struct Entry {
        QString key;  // "Section/Name", or "Name" for [General]
        QString value;
    };

    // Any bytes are accepted; a line that is no section, key or comment is
    // kept and otherwise ignored, as the settings format does.
    static IniFile parse(const QByteArray& text);

    // Every key in the order of the file; a key may appear more than once,
    // and then the last one holds.
    std::vector<Entry> entries() const;
    std::optional<QString> value(const QString& key) const;

    // Rewrites the line of key, or adds one after the last key of its
    // section; a new section at the end of the file when none of that name
    // has keys yet.
    void setValue(const QString& key, const QString& value);
    // Removes key and every key under "key/"; a section left without lines
    // of its own goes with them, so that it is removed as it was added.
    void removeGroup(const QString& key);

    QByteArray text() const;

private:
    struct Line {
        enum class Kind { Other, Section, Key } kind = Kind::Other;
        QByteArray raw;  // with its line end
        QString name;    // of the section, or the key with its section
        QString value;
    };
    std::vector<Line> lines_;
};

}  // namespace formsrt::ole
