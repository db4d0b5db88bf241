#include <formsrt/ole/registry/inifile.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace formsrt::ole {

namespace {

bool isPlainKeyChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.';
}

// The result is plain ASCII: "a b" becomes a%20b and the euro sign becomes %U20AC. A real
// backslash is written as %5C, which keeps it apart from the backslash that stands for a slash.
QByteArray escapedKey(const QString& key) {
    QByteArray out;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/')
            out += '\\';
        else if (isPlainKeyChar(c))
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QString unescapedKey(QByteArrayView raw) {
    const QString text = QString::fromUtf8(raw);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        if (c == u'%') {
            const bool wide = i + 1 < text.size() && text[i + 1] == u'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + (wide ? 2 : 1);
            bool ok = false;
            const uint code = text.mid(from, digits).toUInt(&ok, 16);
            // mid() returns less than asked for at the end of the text, so in a%2 the lone 2 would
            // still convert. The length test keeps such a stub as literal text.
            if (ok && from + digits <= text.size()) {
                out += QChar(char16_t(code));
                // Rests on the last digit because the loop steps on by itself: for %20 at index 1,
                // from is 2 and i becomes 3.
                i = from + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Quotes the value only where reading it back needs or may need that: for blanks at either end,
// which would be trimmed, and for a quote, comma, semicolon or equals sign. A leading @ is
// doubled, and unescapedValue() takes one off again.
QByteArray escapedValue(const QString& value) {
    bool quote = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    QByteArray body = value.startsWith(u'@') ? "@" : "";
    for (const char c : value.toUtf8()) {
        switch (c) {
            case '"':
            case '\\':
                quote = quote || c == '"';
                body += '\\';
                body += c;
                break;
            case '\t':
                body += "\\t";
                break;
            case '\n':
                body += "\\n";
                break;
            case '\r':
                body += "\\r";
                break;
            case ',':
            case ';':
            case '=':
                quote = true;
                body += c;
                break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative and count as control characters. Three octal digits, as in \001, are
                // the most the reader takes, so a digit that follows is not drawn into the code.
                if (uchar(c) < 0x20)
                    body += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
                else
                    body += c;
        }
    }
    return quote ? '"' + body + '"' : body;
}

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    const int v = u >= u'0' && u <= u'9'   ? u - u'0'
                  : u >= u'a' && u <= u'f' ? u - u'a' + 10
                  : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                           : base;
    return v < base ? v : -1;
}

// Appends the character coded by up to most digits of base from i; leaves i
// on the last character read.
void appendCode(const QString& s, qsizetype& i, int base, qsizetype most, QString& out) {
    uint code = 0;
    qsizetype end = i;
    for (; end < s.size() && end - i < most && digitValue(s[end], base) >= 0; ++end)
        code = code * uint(base) + uint(digitValue(s[end], base));
    // Without a digit nothing is added and i steps back by one, so that after \x it rests on the
    // x. Four hex digits give at most 0xFFFF, which fits one char16_t.
    if (end > i)
        out += QChar(char16_t(code));
    i = end - 1;
}

// The characters that a letter after a backslash names.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {
    {u'a', u'\a'}, {u'b', u'\b'},  {u'f', u'\f'}, {u'n', u'\n'},  {u'r', u'\r'}, {u't', u'\t'},
    {u'v', u'\v'}, {u'\\', u'\\'}, {u'"', u'"'},  {u'\'', u'\''}, {u'?', u'?'},
};

// Reads the escape after a backslash at i; leaves i on its last character.
void unescape(const QString& s, qsizetype& i, QString& out) {
    if (++i >= s.size())
        return;
    const char16_t c = s[i].unicode();
    const auto named = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                    [&](const auto& e) { return e.first == c; });
    if (named != std::end(kEscapes)) {
        out += QChar(named->second);
    } else if (c == u'x') {
        ++i;
        appendCode(s, i, 16, 4, out);
    } else if (digitValue(QChar(c), 8) >= 0) {
        // Starts on the digit itself, as octal has no marker to step over: \101 gives 65, the
        // letter A. A character that fits no case, such as q, is dropped with its backslash.
        appendCode(s, i, 8, 3, out);
    }
}

// Outside quotes a semicolon ends the value, and an opening quote discards the blanks before it.
// So "a" b ; c gives a b, while "a" "b" gives ab.
QString unescapedValue(QByteArrayView raw) {
    const QString s = QString::fromUtf8(raw.trimmed());
    QString out;
    QString blanks;  // kept only when more unquoted text follows
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\')
                unescape(s, i, out);
            else
                out += c;
            continue;
        }
        if (c == u';')
            break;
        if (isBlank(c)) {
            blanks += c;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else {
            out += blanks;
            if (c == u'\\')
                unescape(s, i, out);
            else
                out += c;
        }
        blanks.clear();
    }
    if (out.startsWith(QLatin1String("@@")))
        out.remove(0, 1);
    return out;
}

QString fullKey(const QString& section, const QString& key) {
    return section.isEmpty() || section == QLatin1String("General") ? key : section + u'/' + key;
}

QByteArray lineEnd(const QByteArray& raw) {
    return raw.endsWith("\r\n") ? "\r\n" : raw.endsWith('\n') ? "\n" : "";
}

bool isBlankLine(const QByteArray& raw) {
    return raw.trimmed().isEmpty();
}

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

}  // namespace

IniFile IniFile::parse(const QByteArray& text) {
    IniFile file;
    QString section;
    qsizetype start = 0;
    // The byte-order mark some editors write first is a line of its own, no
    // part of the first section's.
    if (text.startsWith(kByteOrderMark)) {
        file.lines_.push_back({Line::Kind::Other, kByteOrderMark.toByteArray(), {}, {}});
        start = kByteOrderMark.size();
    }
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        Line line;
        line.raw = text.sliced(start, end - start);
        start = end;
        const QByteArrayView s = QByteArrayView(line.raw).trimmed();
        const qsizetype close = s.lastIndexOf(']');
        const qsizetype eq = s.indexOf('=');
        if (s.startsWith('[') && close > 0) {
            line.kind = Line::Kind::Section;
            line.name = section = unescapedKey(s.sliced(1, close - 1).trimmed());
        } else if (!s.startsWith(';') && !s.startsWith('#') && eq > 0) {
            line.kind = Line::Kind::Key;
            line.name = fullKey(section, unescapedKey(s.first(eq).trimmed()));
            line.value = unescapedValue(s.sliced(eq + 1));
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

std::vector<IniFile::Entry> IniFile::entries() const {
    std::vector<Entry> out;
    for (const Line& line : lines_) {
        if (line.kind == Line::Kind::Key)
            out.push_back({line.name, line.value});
    }
    return out;
}

// Searches from the end so that the later of two equal keys wins. A key with an empty value gives
// an empty string, and only a missing key gives nullopt.
std::optional<QString> IniFile::value(const QString& key) const {
    const auto it = std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& line) {
        return line.kind == Line::Kind::Key && line.name == key;
    });
    if (it == lines_.rend())
        return std::nullopt;
    return it->value;
}

void IniFile::setValue(const QString& key, const QString& value) {
    const qsizetype slash = key.indexOf(u'/');
    const QString section = slash < 0 ? QStringLiteral("General") : key.first(slash);
    const QByteArray text =
        escapedKey(slash < 0 ? key : key.sliced(slash + 1)) + '=' + escapedValue(value);
    const auto same = std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& line) {
        return line.kind == Line::Kind::Key && line.name == key;
    });
    if (same != lines_.rend()) {
        if (same->value != value) {
            same->raw = text + lineEnd(same->raw);
            same->value = value;
        }
        return;
    }
    const auto ended = std::find_if(lines_.begin(), lines_.end(),
                                    [](const Line& line) { return !lineEnd(line.raw).isEmpty(); });
    const QByteArray eol = ended == lines_.end() ? QByteArray("\n") : lineEnd(ended->raw);
    // A file whose last line has no line end keeps it so: a key goes before
    // that line, and a new section after it starts with the line end and no
    // blank line, which removeGroup reads as the sign to take the line end
    // away again. Removing what was added then gives back the file byte for
    // byte, also once it has been written and read again.
    const bool openEnd = !lines_.empty() && lineEnd(lines_.back().raw).isEmpty() &&
                         lines_.back().raw != kByteOrderMark;
    // After the last key of the last section of that name that has keys; a
    // section without any is left alone, so that removing the key again
    // cannot take it away.
    std::optional<std::size_t> at;
    for (std::size_t i = lines_.size(); i-- > 0 && !at;) {
        if (lines_[i].kind != Line::Kind::Section || lines_[i].name != section)
            continue;
        for (std::size_t j = i + 1; j < lines_.size() && lines_[j].kind != Line::Kind::Section;
             ++j) {
            if (lines_[j].kind == Line::Kind::Key)
                at = j + 1;
        }
    }
    if (at) {
        if (lineEnd(lines_[*at - 1].raw).isEmpty())
            --*at;
        lines_.insert(lines_.begin() + std::ptrdiff_t(*at),
                      {Line::Kind::Key, text + eol, key, value});
        return;
    }
    // A new section follows a blank line of its own, which goes with it.
    if (!lines_.empty() && !openEnd)
        lines_.push_back({Line::Kind::Other, eol, {}, {}});
    lines_.push_back({Line::Kind::Section,
                      (openEnd ? eol : QByteArray()) + '[' + escapedKey(section) + ']' + eol,
                      section,
                      {}});
    lines_.push_back({Line::Kind::Key, text + eol, key, value});
}

void IniFile::removeGroup(const QString& key) {
    const QString under = key + u'/';
    std::vector<bool> gone(lines_.size(), false);
    const auto removed = [&](const Line& line) {
        return line.kind == Line::Kind::Key && (line.name == key || line.name.startsWith(under));
    };
    for (std::size_t i = 0; i < lines_.size(); ++i)
        gone[i] = removed(lines_[i]);
    // A section emptied here, holding nothing but blank lines now, goes too:
    // with its blank lines, or, where it had none (the last section), with
    // the blank line before it, so that what setValue added goes whole. A
    // last section with no blank line before it was added to a file whose
    // last line had no line end: that line end goes with it.
    std::optional<std::size_t> endGoes;
    for (std::size_t header = 0; header < lines_.size(); ++header) {
        if (lines_[header].kind != Line::Kind::Section)
            continue;
        std::size_t end = header + 1;
        while (end < lines_.size() && lines_[end].kind != Line::Kind::Section)
            ++end;
        bool emptied = false;
        bool keeps = false;
        bool blanks = false;
        for (std::size_t i = header + 1; i < end; ++i) {
            emptied = emptied || gone[i];
            const bool blank = lines_[i].kind == Line::Kind::Other && isBlankLine(lines_[i].raw);
            blanks = blanks || blank;
            keeps = keeps || (!gone[i] && !blank);
        }
        if (!emptied || keeps)
            continue;
        std::fill(gone.begin() + std::ptrdiff_t(header), gone.begin() + std::ptrdiff_t(end), true);
        std::size_t before = header;
        while (before > 0 && gone[before - 1])
            --before;
        if (!blanks && before > 0 && isBlankLine(lines_[before - 1].raw))
            gone[before - 1] = true;
        else if (!blanks && before > 0)
            endGoes = before - 1;
    }
    if (endGoes && std::all_of(gone.begin() + std::ptrdiff_t(*endGoes + 1), gone.end(),
                               [](bool g) { return g; })) {
        QByteArray& last = lines_[*endGoes].raw;
        last.chop(lineEnd(last).size());
    }
    std::vector<Line> kept;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!gone[i])
            kept.push_back(std::move(lines_[i]));
    }
    lines_ = std::move(kept);
}

QByteArray IniFile::text() const {
    QByteArray out;
    for (const Line& line : lines_)
        out += line.raw;
    return out;
}

}  // namespace formsrt::ole
