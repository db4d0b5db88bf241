/*
 * Holds a font's attributes as one value and announces changes to whoever shares the object. Each
 * setter alters a copy of d_ and passes it to update, the one place that assigns d_ after
 * construction and emits changed().
 */
#include "core/font.h"

#include <cmath>

namespace formsrt {

Font::Font(Description description) : d_(std::move(description)) {}

std::shared_ptr<Font> Font::create(Description description) {
    return std::make_shared<Font>(std::move(description));
}

std::shared_ptr<Font> Font::clone() const {
    // Copies the attributes but no connections, so later changes to either font do not reach the
    // other.
    return create(d_);
}

void Font::update(const Description& next) {
    // Setting an equal value emits nothing, so a slot that sets the same value again does not
    // loop.
    if (next == d_)
        return;
    d_ = next;
    emit changed();
}

void Font::setName(const QString& name) {
    Description n = d_;
    n.name = name;
    update(n);
}

void Font::setSize(double points) {
    Description n = d_;
    // 8.123456 becomes 81234.56, rounds to 81235 and is stored as 8.1235.
    n.size = std::round(points * 10000.0) / 10000.0;
    update(n);
}

void Font::setWeight(int weight) {
    Description n = d_;
    n.weight = weight;
    update(n);
}

void Font::setBold(bool bold) {
    setWeight(bold ? 700 : 400);
}

void Font::setItalic(bool italic) {
    Description n = d_;
    n.italic = italic;
    update(n);
}

void Font::setUnderline(bool underline) {
    Description n = d_;
    n.underline = underline;
    update(n);
}

void Font::setStrikethrough(bool strikethrough) {
    Description n = d_;
    n.strikethrough = strikethrough;
    update(n);
}

void Font::setCharset(int charset) {
    Description n = d_;
    n.charset = charset;
    update(n);
}

void Font::setDescription(const Description& description) {
    update(description);
}

// Looser than the test in update: changing "arial" to "Arial" emits changed(), yet the two fonts
// are equal here.
bool Font::equals(const Object& other) const {
    const auto* f = dynamic_cast<const Font*>(&other);
    if (!f)
        return false;
    // Names are matched without regard to case, as font names are.
    Description a = d_;
    Description b = f->d_;
    a.name = a.name.toCaseFolded();
    b.name = b.name.toCaseFolded();
    return a == b;
}

}  // namespace formsrt
