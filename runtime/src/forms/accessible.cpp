#include <formsrt/forms/accessible.h>

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "forms/accessible_p.h"

namespace formsrt::accessible {

namespace {

// How a widget is read instead of Qt's default for its class.
struct Reading {
    QAccessible::Role role = QAccessible::Client;
    // Read in the place of this widget, with its name; null: the widget
    // is read as itself.
    QPointer<QWidget> shown;
    std::function<QString()> value;
};

QHash<const QObject*, Reading>& readings() {
    static QHash<const QObject*, Reading> all;
    return all;
}

// The nearest of widget and its parents that has an accessible name.
const QWidget* named(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (!widget->accessibleName().isEmpty())
            return widget;
    }
    return nullptr;
}

// Looks its reading up at each question: a window's role may be set after
// a screen reader first asked about it.
class ReadWidget : public QAccessibleWidget {
public:
    explicit ReadWidget(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        const Reading* r = reading();
        return r ? r->role : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        const Reading* r = reading();
        if (!r || !r->shown)
            return QAccessibleWidget::text(t);
        const QWidget* name = named(r->shown);
        switch (t) {
            case QAccessible::Name:
                return name ? name->accessibleName() : QString();
            case QAccessible::Description:
                return name ? name->accessibleDescription() : QString();
            case QAccessible::Value:
                return r->value ? r->value() : QString();
            default:
                return QAccessibleWidget::text(t);
        }
    }
    // Where the text shows, not where the holder hides.
    QRect rect() const override {
        const Reading* r = reading();
        if (!r || !r->shown)
            return QAccessibleWidget::rect();
        return {r->shown->mapToGlobal(QPoint(0, 0)), r->shown->size()};
    }

private:
    const Reading* reading() const {
        const auto it = readings().constFind(object());
        return it == readings().constEnd() ? nullptr : &*it;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !readings().contains(object))
        return nullptr;
    return new ReadWidget(static_cast<QWidget*>(object));
}

void remember(QWidget* widget, Reading reading) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    const bool known = readings().contains(widget);
    readings().insert(widget, std::move(reading));
    // Qt may have made the widget's default reading already (a text set on
    // a box announces itself): it goes, and the next question gets ours.
    if (!known) {
        QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        if (made && !dynamic_cast<ReadWidget*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [widget] { readings().remove(widget); });
}

}  // namespace

void readAs(QWidget* holder, QWidget* shown, std::function<QString()> value) {
    remember(holder, {QAccessible::StaticText, shown, std::move(value)});
}

void setWindowRole(QWidget* window, QAccessible::Role role) {
    remember(window, {role, nullptr, {}});
}

}  // namespace formsrt::accessible
