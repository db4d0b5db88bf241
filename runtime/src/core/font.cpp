/*
 * A shared font object around a Description value, with a signal that tells its holders of a
 * change. Whole descriptions are replaced through update, which stays silent when nothing differs.
 */
#include <formsrt/core/font.h>

#include <cmath>

namespace formsrt {

Font::Font(Description description) : d_(std::move(description)) {}

std::shared_ptr<Font> Font::create(Description description) {
    return std::make_shared<Font>(std::move(description));
}

// Only the description is copied; connections to the changed signal stay with the original.
std::shared_ptr<Font> Font::clone() const {
    return create(d_);
}

void Font::update(const Description& next) {
    if (next == d_)
        return;
    // Stored before the signal, so that a listener reading the font sees the new values.
    d_ = next;
    emit changed();
}

void Font::setName(const QString& name) {
    set(&Description::name, name);
}

// Rounded to four decimals: 8.123456 becomes 8.1235.
void Font::setSize(double points) {
    set(&Description::size, std::round(points * 10000.0) / 10000.0);
}

void Font::setWeight(int weight) {
    set(&Description::weight, weight);
}

// Bold is kept only as a weight, so setting it on a font of weight 900 lowers that to 700.
void Font::setBold(bool bold) {
    setWeight(bold ? 700 : 400);
}

void Font::setItalic(bool italic) {
    set(&Description::italic, italic);
}

void Font::setUnderline(bool underline) {
    set(&Description::underline, underline);
}

void Font::setStrikethrough(bool strikethrough) {
    set(&Description::strikethrough, strikethrough);
}

void Font::setCharset(int charset) {
    set(&Description::charset, charset);
}

void Font::setDescription(const Description& description) {
    update(description);
}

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
