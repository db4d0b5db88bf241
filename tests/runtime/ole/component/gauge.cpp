/*
 * Implements a control whose members are all reached through one function: the constructor hands
 * declare() the member table and a callback, and that callback turns a dispatch id into accessors
 * over the gauge's own state. Level writes from outside pass through setLevel, which refuses
 * negatives, while each lifecycle override appends a word to a shared log that is readable as a
 * property. A second control throws from its constructor.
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
    declare(kMembers, [this](DispId id) { return access(id); });
}

formsrt::ole::member::Access Gauge::access(DispId id) {
    switch (id) {
        case kCaption:
            return {[this] { return Variant(caption_->text()); },
                    [this](const Variant& v) { caption_->setText(v.toString()); }};
        case kLevel:
            return {[this] { return Variant(level_); },
                    [this](const Variant& v) { setLevel(v.toInt32()); }};
        case kLog:
            // With a getter alone, Log stays read-only to callers.
            return {[this] { return Variant(log_); }};
        case kFont:
            return {[this] { return Variant(std::static_pointer_cast<formsrt::Object>(font_)); },
                    [this](const Variant& v) {
                        auto font = std::dynamic_pointer_cast<formsrt::Font>(v.toObject());
                        if (!font)
                            formsrt::raise(formsrt::ErrorNumber::TypeMismatch);
                        font_ = font;
                    }};
        case kStep:
            return {.call = [this](std::span<const Variant> args) {
                setLevel(level_ + args[0].toInt32());
                // A local copy keeps the result equal to what the event reported, even if a
                // handler sets the level meanwhile.
                const Variant level(level_);
                RaiseEvent(kStepped, std::span(&level, 1));
                return level;
            }};
        default:
            return {};
    }
}

Gauge::~Gauge() = default;

void Gauge::setLevel(std::int32_t level) {
    if (level < 0)
        throw RuntimeError(380,
                           QStringLiteral("Invalid property value: a level is never negative"));
    level_ = level;
}

void Gauge::note(const QString& what) {
    log_ += (log_.isEmpty() ? QString() : QStringLiteral(";")) + what;
}

void Gauge::InitProperties() {
    note(QStringLiteral("init"));
    caption_->setText(QStringLiteral("New gauge"));
    // Equals the stored default for Level in kMembers, whereas the caption differs from its
    // default "Gauge".
    level_ = 5;
}

void Gauge::ReadProperties(const formsrt::ole::PropertyBagAccess& bag) {
    note(QStringLiteral("read"));
    UserControl::ReadProperties(bag);
}

void Gauge::Resize() {
    note(QStringLiteral("resize %1x%2").arg(width()).arg(height()));
}

void Gauge::Show() {
    // Logged before the check, so a refused show still leaves its entry.
    note(QStringLiteral("show"));
    if (caption_->text() == QLatin1String(kRefusesToShow))
        throw RuntimeError(380,
                           QStringLiteral("Invalid property value: this gauge refuses to show"));
}

Refusing::Refusing() : UserControl(QStringLiteral("Refusing"), kInterfaceId, kEventsId) {
    throw RuntimeError(7, QStringLiteral("Out of memory"));
}

}  // namespace gauge
