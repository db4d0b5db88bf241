/*
 * Keeps named values in the order they were first added, and converts them to and from text with
 * one "name = Type value" line each. Names match without regard to case. Values pass through
 * byValue when stored and when read, so fonts are never shared with a caller. The text form rests
 * on two pairs that must change together: quote with unquote, and serializeValue with parseValue.
 * Malformed text ends in a RuntimeError that gives the line.
 */
#include <formsrt/core/propertybag.h>

#include <QHash>
#include <QList>
#include <algorithm>

#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/core/settingsfile.h>

namespace formsrt {

namespace {

// A bag keeps a font by value: it stores a copy of the object it is given
// and hands out a new object at every reading, so changing a font read from
// the bag changes neither the bag nor any other holder.
Variant byValue(const Variant& value) {
    if (value.type() == Variant::Type::Object && !value.isNothing()) {
        // Only fonts are cloned; a reference to another kind of object is passed on as it is.
        if (const auto font = std::dynamic_pointer_cast<Font>(value.toObject()))
            return Variant(std::static_pointer_cast<Object>(font->clone()));
    }
    return value;
}

}  // namespace

// A linear search, which keeps the entries in order without a second index to maintain.
std::vector<PropertyBag::Entry>::const_iterator PropertyBag::find(const QString& name) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool PropertyBag::contains(const QString& name) const {
    return find(name) != entries_.end();
}

Variant PropertyBag::read(const QString& name, const Variant& defaultValue) const {
    const auto it = find(name);
    return it == entries_.end() ? defaultValue : byValue(it->second);
}

void PropertyBag::write(const QString& name, const Variant& value, const Variant& defaultValue) {
    // A value equal to its default is not stored, and an older entry is dropped. After
    // write("Width", 100, 100) the text has no Width line, and read("Width", 100) still gives 100.
    if (value == defaultValue) {
        remove(name);
        return;
    }
    set(name, value);
}

void PropertyBag::set(const QString& name, const Variant& value) {
    const auto it = find(name);
    if (it == entries_.end()) {
        entries_.emplace_back(name, byValue(value));
    } else {
        // find returns a const iterator, so its offset is used to reach the entry for writing. The
        // entry keeps its place and the first spelling of its name.
        entries_[static_cast<std::size_t>(it - entries_.begin())].second = byValue(value);
    }
}

std::vector<PropertyBag::Entry> PropertyBag::entries() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& [name, value] : entries_)
        out.emplace_back(name, byValue(value));
    return out;
}

void PropertyBag::remove(const QString& name) {
    const auto it = find(name);
    if (it != entries_.end())
        entries_.erase(it);
}

// ---- text form ----------------------------------------------------------

namespace {

// Line breaks must be escaped because parse splits the text at them before it looks at quotes.
// Working on single bytes is enough: in UTF-8 the bytes of a multi-byte character never equal one
// of these ASCII characters.
QByteArray quote(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + '"';
}

[[noreturn]] void formatError(int line, const QString& why) {
    throw RuntimeError(static_cast<int>(ErrorNumber::InvalidFileFormat),
                       QStringLiteral("Invalid file format: line %1: %2").arg(line).arg(why));
}

// Reads a quoted text at pos; leaves pos after the closing quote.
QString unquote(const QByteArray& s, qsizetype& pos, int line) {
    if (pos >= s.size() || s[pos] != '"')
        formatError(line, QStringLiteral("a quoted text expected"));
    // Bytes are gathered first and decoded once at the closing quote, so multi-byte characters are
    // not split.
    QByteArray out;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return QString::fromUtf8(out);
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte leaves the loop and is reported as an unclosed text.
        if (++pos >= s.size())
            break;
        switch (s[pos]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            default:
                formatError(line, QStringLiteral("unknown escape \\%1").arg(QChar(s[pos])));
        }
    }
    formatError(line, QStringLiteral("the quoted text is not closed"));
}

QByteArray serializeValue(const Variant& v) {
    using T = Variant::Type;
    switch (v.type()) {
        case T::Empty:
            return "Empty";
        case T::Null:
            return "Null";
        case T::Int16:
            // The type words differ from the enumerators: Integer stands for Int16 and Long for
            // Int32. parseValue compares them with regard to case.
            return "Integer " + QByteArray::number(v.toInt16());
        case T::Int32:
            return "Long " + QByteArray::number(v.toInt32());
        case T::Single:
            return "Single " + v.toString().toUtf8();
        case T::Double:
            // Seventeen significant digits are enough to read any finite double back exactly.
            return "Double " + QByteArray::number(v.toDouble(), 'g', 17);
        case T::String:
            return "String " + quote(v.toString());
        case T::Boolean:
            return v.toBool() ? "Boolean True" : "Boolean False";
        case T::Object: {
            if (v.isNothing())
                return "Nothing";
            const auto font = std::dynamic_pointer_cast<Font>(v.toObject());
            if (!font)  // the text form keeps fonts only: say so rather than lose it
                throw RuntimeError(static_cast<int>(ErrorNumber::TypeMismatch),
                                   QStringLiteral("Only a font object can be written to a bag"));
            const Font::Description& d = font->description();
            // An italic Arial of 8.25 points gives: Font "Arial" 8.25 700 italic charset=0, when
            // its weight is 700 and its charset 0. The attributes that are off are left out.
            QByteArray out = "Font " + quote(d.name) + ' ' + QByteArray::number(d.size, 'g', 10) +
                             ' ' + QByteArray::number(d.weight);
            if (d.italic)
                out += " italic";
            if (d.underline)
                out += " underline";
            if (d.strikethrough)
                out += " strikethrough";
            return out + " charset=" + QByteArray::number(d.charset);
        }
    }
    return "Empty";
}

double number(const QByteArray& word, int line) {
    bool ok = false;
    // The whole word has to be a number; an empty one, as after a bare "Long", is an error too.
    const double d = word.toDouble(&ok);
    if (!ok)
        formatError(line, QStringLiteral("'%1' is not a number").arg(QString::fromUtf8(word)));
    return d;
}

Variant parseValue(const QByteArray& s, int line) {
    const qsizetype space = s.indexOf(' ');
    const QByteArray type = s.left(space < 0 ? s.size() : space);
    const QByteArray rest = space < 0 ? QByteArray() : s.mid(space + 1).trimmed();
    // A conversion below may raise an error of its own, which says nothing of the line. The
    // handler turns it into a format error with the line number, and lets format errors through
    // unchanged so that they are not wrapped twice.
    try {
        if (type == "Empty")
            return {};
        if (type == "Null")
            return Variant::null();
        if (type == "Nothing")
            return Variant(std::shared_ptr<Object>());
        if (type == "Integer")
            return roundToInt16(number(rest, line));
        if (type == "Long")
            return roundToInt32(number(rest, line));
        // Unlike the other numeric types, a Single without a number reads as 0.
        if (type == "Single")
            return Variant(rest.isEmpty() ? 0.f : Variant(number(rest, line)).toSingle());
        if (type == "Double")
            return number(rest, line);
        if (type == "Boolean") {
            if (rest != "True" && rest != "False")
                formatError(line, QStringLiteral("True or False expected"));
            return Variant::fromBool(rest == "True");
        }
        if (type == "String") {
            qsizetype pos = 0;
            QString text = unquote(rest, pos, line);
            // rest has been trimmed, so whatever follows the closing quote is real text.
            if (pos != rest.size())
                formatError(line, QStringLiteral("text after the closing quote"));
            return text;
        }
        if (type == "Font") {
            qsizetype pos = 0;
            Font::Description d;
            d.name = unquote(rest, pos, line);
            // simplified reduces runs of blanks to one, so extra spacing yields no empty words.
            // With nothing after the name, split returns one empty word, which the size check
            // refuses.
            const QList<QByteArray> words = rest.mid(pos).simplified().split(' ');
            if (words.size() < 2)
                formatError(line, QStringLiteral("a font needs a size and a weight"));
            d.size = number(words[0], line);
            d.weight = roundToInt16(number(words[1], line));
            // Attributes may come in any order, and those not named keep the defaults of
            // Description.
            for (qsizetype i = 2; i < words.size(); ++i) {
                const QByteArray& w = words[i];
                if (w == "italic")
                    d.italic = true;
                else if (w == "underline")
                    d.underline = true;
                else if (w == "strikethrough")
                    d.strikethrough = true;
                else if (w.startsWith("charset="))
                    d.charset = roundToInt16(number(w.mid(8), line));
                else
                    formatError(
                        line,
                        QStringLiteral("unknown font attribute '%1'").arg(QString::fromUtf8(w)));
            }
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused as well.
            if (!(d.size > 0 && d.size < 10000))
                formatError(line, QStringLiteral("font size out of range"));
            return Variant(std::static_pointer_cast<Object>(Font::create(d)));
        }
    } catch (const RuntimeError& e) {
        if (e.number() == static_cast<int>(ErrorNumber::InvalidFileFormat))
            throw;
        formatError(line, e.description());
    }
    formatError(line, QStringLiteral("unknown type '%1'").arg(QString::fromUtf8(type)));
}

}  // namespace

// Entries come out in bag order. An object that is not a font makes the whole call raise, so no
// partial text is returned.
QByteArray PropertyBag::serialize() const {
    QByteArray out;
    for (const Entry& e : entries_) {
        out += e.first.toUtf8() + " = " + serializeValue(e.second) + '\n';
    }
    return out;
}

PropertyBag PropertyBag::parse(const QByteArray& text) {
    // The size is checked before any line is parsed, which bounds the work and memory spent on the
    // text.
    if (text.size() > kMaxSettingsSize)
        settingsTooLarge(QStringLiteral("the bag's text"), text.size());
    PropertyBag bag;
    // Where each name (case folded) went, so that a repeated name replaces
    // its entry without a search through the bag.
    QHash<QString, std::size_t> places;
    int line = 0;
    const QByteArrayView all(text);
    // start may equal the size: a text ending in a line break then gives one last empty line,
    // which is skipped. Setting start to end + 1 passes the size after the final line and ends the
    // loop.
    for (qsizetype start = 0; start <= all.size();) {
        // Blank lines and comments are counted too, so a reported number matches the line in the
        // text.
        ++line;
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        // Trimming also removes a carriage return, so lines ending in CR LF are read alike.
        const QByteArrayView s = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (s.isEmpty() || s.startsWith('#'))
            continue;
        // The first separator counts, so a value may contain another: Caption = String "x = y"
        // splits after Caption.
        const qsizetype eq = s.indexOf(" = ");
        if (eq <= 0)
            formatError(line, QStringLiteral("'name = Type value' expected"));
        const QString name = QString::fromUtf8(s.first(eq).trimmed());
        if (name.isEmpty() || name.contains(QLatin1Char(' ')))
            formatError(line, QStringLiteral("a name without blanks expected"));
        Variant value = parseValue(s.sliced(eq + 3).trimmed().toByteArray(), line);
        const QString key = name.toCaseFolded();
        if (const auto place = places.constFind(key); place != places.cend()) {
            // The last value of a repeated name wins, in the position and spelling of the first.
            bag.entries_[*place].second = std::move(value);
        } else {
            // The size before the append is the index the new entry will have, so this must come
            // first.
            places.insert(key, bag.entries_.size());
            bag.entries_.emplace_back(name, std::move(value));
        }
    }
    return bag;
}

}  // namespace formsrt
