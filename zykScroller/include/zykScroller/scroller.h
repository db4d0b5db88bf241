#pragma once
// The scrolling-text control, typed: every member of its interface as a C++
// getter, setter or method, its enumerations as enum classes, and its three
// events as Qt signals, over a control site that holds one instance.
//
//   formsrt::ole::OleControlSite site(&form, {"scroller1", zyk::ids::kClass,
//   "Scroller.zykScroller",
//                                             std::nullopt});
//   zyk::Scroller scroller(&site);
//   scroller.setText(QStringLiteral("Hello"));
//   scroller.setScrollType(zyk::ScrollType::Left);
//   QObject::connect(&scroller, &zyk::Scroller::completedScroll, [] { ... });
//   scroller.startScroll();
//
// Every call is a late-bound call through the site: a value the control
// refuses raises its formsrt::RuntimeError, as the dispatch call does. The
// class is inline but for its meta-object, which moc writes in the program
// that uses it: CMake's zykScroller::scroller target hands the header to the
// program's own AUTOMOC (a build without CMake runs moc on this header).

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <formsrt/core/color.h>
#include <formsrt/core/font.h>
#include <formsrt/core/variant.h>
#include <formsrt/forms/enums.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <zykScroller/ids.h>

namespace zyk {

// ScrollTypes: the direction the text moves.
enum class ScrollType : std::int32_t {
    Up = ids::zykScrollup,
    Down = ids::zykScrolldown,
    Left = ids::zykScrollLeft,
    Right = ids::zykScrollright,
};
// ScrollerBorderStyles.
using BorderStyle = ids::ScrollerBorderStyles;

class Scroller : public QObject {
    Q_OBJECT
public:
    // site holds the instance and must outlive this wrapper.
    explicit Scroller(formsrt::ole::OleControlSite* site, QObject* parent = nullptr)
        : QObject(parent), site_(site) {
        connect(site_, &formsrt::ole::OleControlSite::controlEvent, this,
                [this](formsrt::ole::DispId event, const std::vector<formsrt::Variant>&) {
                    switch (event) {
                        case ids::dispid::kOnCompleteScroll:
                            emit completedScroll();
                            break;
                        case ids::dispid::kOnStart:
                            emit started();
                            break;
                        case ids::dispid::kOnStop:
                            emit stopped();
                            break;
                    }
                });
    }

    formsrt::ole::OleControlSite* site() const { return site_; }

    QString text() const { return get(ids::dispid::kText).toString(); }
    void setText(const QString& text) { set(ids::dispid::kText, formsrt::Variant(text)); }

    bool stopAfterOneScroll() const { return get(ids::dispid::kStopAfterOneScroll).toBool(); }
    void setStopAfterOneScroll(bool stop) {
        set(ids::dispid::kStopAfterOneScroll, formsrt::Variant::fromBool(stop));
    }

    bool autoStart() const { return get(ids::dispid::kAutoStart).toBool(); }
    void setAutoStart(bool start) {
        set(ids::dispid::kAutoStart, formsrt::Variant::fromBool(start));
    }

    // Any 32-bit value is stored; only the four named ones move the text.
    ScrollType scrollType() const {
        return static_cast<ScrollType>(get(ids::dispid::kScrollType).toInt32());
    }
    void setScrollType(ScrollType type) {
        set(ids::dispid::kScrollType, formsrt::Variant(static_cast<std::int32_t>(type)));
    }

    formsrt::OleColor backColor() const { return color(ids::dispid::kBackColor); }
    void setBackColor(formsrt::OleColor color) { setColor(ids::dispid::kBackColor, color); }
    formsrt::OleColor foreColor() const { return color(ids::dispid::kForeColor); }
    void setForeColor(formsrt::OleColor color) { setColor(ids::dispid::kForeColor, color); }

    int interval() const { return get(ids::dispid::kInterval).toInt32(); }  // milliseconds
    void setInterval(int milliseconds) {
        set(ids::dispid::kInterval, formsrt::Variant(std::int32_t{milliseconds}));
    }

    // Twips a tick moves the text: held as given (any type) and turned into a
    // number only when a tick uses it.
    formsrt::Variant amount() const { return get(ids::dispid::kAmount); }
    void setAmount(const formsrt::Variant& twips) { set(ids::dispid::kAmount, twips); }

    formsrt::Alignment alignment() const {
        return static_cast<formsrt::Alignment>(get(ids::dispid::kAlignment).toInt32());
    }
    void setAlignment(formsrt::Alignment alignment) {
        set(ids::dispid::kAlignment, formsrt::Variant(static_cast<std::int32_t>(alignment)));
    }

    BorderStyle border() const {
        return static_cast<BorderStyle>(get(ids::dispid::kBorder).toInt32());
    }
    void setBorder(BorderStyle border) {
        set(ids::dispid::kBorder, formsrt::Variant(static_cast<std::int32_t>(border)));
    }

    // The text's own font object: changing it changes the text at once.
    std::shared_ptr<formsrt::Font> font() const {
        return std::dynamic_pointer_cast<formsrt::Font>(get(ids::dispid::kFont).toObject());
    }
    void setFont(std::shared_ptr<formsrt::Font> font) {
        site_->setPropertyRef(ids::dispid::kFont,
                              formsrt::Variant(std::static_pointer_cast<formsrt::Object>(font)));
    }

    // Whether the text moves; setting it raises neither started() nor stopped().
    bool isScrolling() const { return get(ids::dispid::kScrolling).toBool(); }
    void setScrolling(bool scrolling) {
        set(ids::dispid::kScrolling, formsrt::Variant::fromBool(scrolling));
    }

    // Starts the ticks, raising started() if they were stopped.
    void startScroll() { site_->call(ids::dispid::kStartScroll); }
    // Stops the ticks, raising stopped() if they ran.
    void stopScroll() { site_->call(ids::dispid::kStopScroll); }
    // Sends the text back to the start of its direction.
    void reset() { site_->call(ids::dispid::kReset); }
    // Reads the file at path into the text; the control's result is false
    // whenever it returns.
    bool loadTextFromFile(const QString& path) {
        const formsrt::Variant file(path);
        return site_->call(ids::dispid::kLoadTextFromFile, std::span(&file, 1)).toBool();
    }

signals:
    // The text has wholly left the visible area and starts over.
    void completedScroll();
    void started();
    void stopped();

private:
    formsrt::Variant get(formsrt::ole::DispId id) const { return site_->property(id); }
    void set(formsrt::ole::DispId id, const formsrt::Variant& value) {
        site_->setProperty(id, value);
    }
    formsrt::OleColor color(formsrt::ole::DispId id) const {
        return static_cast<formsrt::OleColor>(get(id).toInt32());
    }
    void setColor(formsrt::ole::DispId id, formsrt::OleColor color) {
        set(id, formsrt::Variant(static_cast<std::int32_t>(color)));
    }

    formsrt::ole::OleControlSite* site_;
};

}  // namespace zyk
