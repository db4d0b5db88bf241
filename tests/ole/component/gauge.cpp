/*
 * A user control that keeps a caption, a font and a level that refuses negative values, and a
 * second control whose construction always fails. The first one's constructor registers lambdas
 * over its fields, so callers by member name or id reach the same state that the persistence
 * handlers fill and save. Initialising, reading, resizing and showing each append an entry to a
 * log, which is published without a setter, so a caller can check the order of those calls.
 */
#include "gauge.h"

#include <formsrt/core/error.h>

namespace gauge {

using formsrt::RuntimeError;
using formsrt::Variant;

Gauge::Gauge()
    : UserControl(QStringLiteral("Gauge"), kInterfaceId, kEventsId),
      caption_(new formsrt::TextBox(this, QStringLiteral("txtCaption"))),
      font_(formsrt::Font::create()) {
    members()
        .property(
            QStringLiteral("Caption"), kCaption, Variant::Type::String,
            [this] { return Variant(caption_->text()); },
            [this](const Variant& v) {
                caption_->setText(v.toString());
                PropertyChanged(QStringLiteral("Caption"));
            })
        .property(
            QStringLiteral("Level"), kLevel, Variant::Type::Int32,
            [this] { return Variant(level_); },
            [this](const Variant& v) {
                // A refused level throws here, so no change is announced for it.
                setLevel(v.toInt32());
                PropertyChanged(QStringLiteral("Level"));
            })
        .property(QStringLiteral("Log"), kLog, Variant::Type::String,
                  [this] { return Variant(log_); })
        .objectProperty(
            QStringLiteral("Font"), kFont,
            [this] { return Variant(std::static_pointer_cast<formsrt::Object>(font_)); },
            [this](const Variant& v) {
                // Cast into a local first: an object that is not a font raises the error while
                // font_ still holds the old one.
                auto font = std::dynamic_pointer_cast<formsrt::Font>(v.toObject());
                if (!font)
                    formsrt::raise(formsrt::ErrorNumber::TypeMismatch);
                font_ = font;
                PropertyChanged(QStringLiteral("Font"));
            })
        .method(QStringLiteral("Step"), kStep, {Variant::Type::Int32},
                [this](std::span<const Variant> args) {
                    // The step may be negative: from 5, a step of -6 asks for -1, which throws,
                    // leaving the level at 5 and raising no event.
                    setLevel(level_ + args[0].toInt32());
                    // Copied before the event, so the caller gets the value the handlers were
                    // given even if one of them changes the level.
                    const Variant level(level_);
                    RaiseEvent(kStepped, std::span(&level, 1));
                    return level;
                });
}

Gauge::~Gauge() = default;

void Gauge::setLevel(std::int32_t level) {
    if (level < 0)
        throw RuntimeError(380,
                           QStringLiteral("Invalid property value: a level is never negative"));
    level_ = level;
}

void Gauge::note(const QString& what) {
    // Entries are joined by semicolons with none in front, as in "init;show".
    log_ += (log_.isEmpty() ? QString() : QStringLiteral(";")) + what;
}

void Gauge::InitProperties() {
    note(QStringLiteral("init"));
    caption_->setText(QStringLiteral("New gauge"));
    level_ = 5;
}

void Gauge::ReadProperties(const formsrt::ole::PropertyBagAccess& bag) {
    note(QStringLiteral("read"));
    caption_->setText(bag.ReadProperty(QStringLiteral("Caption"), "Gauge").toString());
    // Goes through setLevel, so a negative stored level is refused too.
    setLevel(bag.ReadProperty(QStringLiteral("Level"), std::int16_t{5}).toInt32());
    const Variant font = bag.ReadProperty(
        QStringLiteral("Font"), Variant(std::static_pointer_cast<formsrt::Object>(ambientFont())));
    font_ = std::dynamic_pointer_cast<formsrt::Font>(font.toObject());
    if (!font_)
        formsrt::raise(formsrt::ErrorNumber::TypeMismatch);
}

void Gauge::WriteProperties(const formsrt::ole::PropertyBagAccess& bag) {
    // These defaults must stay equal to those in ReadProperties.
    bag.WriteProperty(QStringLiteral("Caption"), caption_->text(), "Gauge");
    bag.WriteProperty(QStringLiteral("Level"), level_, std::int16_t{5});
    bag.WriteProperty(QStringLiteral("Font"),
                      Variant(std::static_pointer_cast<formsrt::Object>(font_)),
                      Variant(std::static_pointer_cast<formsrt::Object>(ambientFont())));
}

void Gauge::Resize() {
    note(QStringLiteral("resize %1x%2").arg(width()).arg(height()));
}

void Gauge::Show() {
    note(QStringLiteral("show"));
}

Refusing::Refusing() : UserControl(QStringLiteral("Refusing"), kInterfaceId, kEventsId) {
    // Thrown after the base is built, so the base is destroyed again and no Refusing object ever
    // exists.
    throw RuntimeError(7, QStringLiteral("Out of memory"));
}

}  // namespace gauge
