#pragma once
// The standard font object: one shared object per holder. A control that
// holds a font gives out that same object; changing any attribute emits
// changed(), so every holder re-renders at once.

#include <QObject>
#include <QString>
#include <memory>

#include <formsrt/core/object.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

// What a font is made of; a value, copied freely.
struct FontDescription {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;  // points
    int weight = 400;    // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 0;
    bool operator==(const FontDescription&) const = default;
};

class FORMSRT_EXPORT Font : public QObject, public Object {
    Q_OBJECT
public:
    using Description = FontDescription;

    explicit Font(Description description = {});
    static std::shared_ptr<Font> create(Description description = {});
    std::shared_ptr<Font> clone() const;

    const Description& description() const { return d_; }
    QString name() const { return d_.name; }
    double size() const { return d_.size; }
    int weight() const { return d_.weight; }
    bool bold() const { return d_.weight >= 600; }
    bool italic() const { return d_.italic; }
    bool underline() const { return d_.underline; }
    bool strikethrough() const { return d_.strikethrough; }
    int charset() const { return d_.charset; }

    void setName(const QString& name);
    void setSize(double points);  // rounded to 1/10000 pt, as the font object stores it
    void setWeight(int weight);
    void setBold(bool bold);  // weight 700 or 400
    void setItalic(bool italic);
    void setUnderline(bool underline);
    void setStrikethrough(bool strikethrough);
    void setCharset(int charset);
    void setDescription(const Description& description);

    bool equals(const Object& other) const override;

signals:
    void changed();

private:
    void update(const Description& next);
    template <typename T>
    void set(T Description::*field, T value) {
        Description next = d_;
        next.*field = std::move(value);
        update(next);
    }
    Description d_;
};

}  // namespace formsrt
