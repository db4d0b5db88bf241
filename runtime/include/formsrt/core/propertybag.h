#pragma once
// The host's store of a control's settings: ordered named values, names
// matched without regard to case. A read gives its default when the name is
// absent; a write stores nothing when the value equals its default. Fonts
// are kept by value: a reading never gives the object that was stored.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include <formsrt/core/variant.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT PropertyBag {
public:
    using Entry = std::pair<QString, Variant>;

    bool contains(const QString& name) const;
    Variant read(const QString& name, const Variant& defaultValue) const;
    // Stores value under name unless it equals defaultValue, in which case any
    // earlier entry of that name is removed. A new name goes at the end; an
    // existing one keeps its place and its spelling.
    void write(const QString& name, const Variant& value, const Variant& defaultValue);
    // Stores value unconditionally (a host building its stored copy).
    void set(const QString& name, const Variant& value);
    void remove(const QString& name);
    void clear() { entries_.clear(); }

    // The entries in order; fonts, like every reading, as new objects.
    std::vector<Entry> entries() const;
    bool isEmpty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // The bag's text form: one "name = Type value" line an entry, in order.
    QByteArray serialize() const;
    // Parses the text form; raises "Invalid file format" (321) naming the
    // line and the fault for anything it cannot read.
    static PropertyBag parse(const QByteArray& text);

private:
    std::vector<Entry>::const_iterator find(const QString& name) const;
    std::vector<Entry> entries_;
};

}  // namespace formsrt
