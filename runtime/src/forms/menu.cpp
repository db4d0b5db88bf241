/*
 * Builds a tree of menu entries, each wrapping a QAction whose triggered signal is passed on as
 * clicked. The caption is kept as written, and only the copies given to Qt have their '&' doubled.
 */
#include <formsrt/forms/menu.h>

#include <QAction>
#include <QMenu>
#include <vector>

namespace formsrt {

namespace {
// Menu captions show '&' as written; Qt would take it for an access key.
QString plain(const QString& caption) {
    return QString(caption).replace(u'&', QLatin1String("&&"));
}
}  // namespace

struct MenuItem::Private {
    QString name;
    QString caption;
    // The menu goes after the action that opens it.
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QAction> action;
    // Not owned through this list: the items are QObject children of this entry, deleted by the
    // QObject destructor after Private and its menu have gone.
    std::vector<MenuItem*> items;
};

MenuItem::MenuItem(QObject* parent, const QString& name, const QString& caption)
    : QObject(parent), d(std::make_unique<Private>()) {
    setObjectName(name);
    d->name = name;
    d->caption = caption;
    d->action = std::make_unique<QAction>(plain(caption));
    connect(d->action.get(), &QAction::triggered, this, &MenuItem::clicked);
}

MenuItem::~MenuItem() = default;

QString MenuItem::name() const {
    return d->name;
}
QString MenuItem::caption() const {
    return d->caption;
}
void MenuItem::setCaption(const QString& caption) {
    d->caption = caption;
    d->action->setText(plain(caption));
    if (d->menu)
        d->menu->setTitle(plain(caption));
}
bool MenuItem::enabled() const {
    return d->action->isEnabled();
}
void MenuItem::setEnabled(bool enabled) {
    d->action->setEnabled(enabled);
}
bool MenuItem::visible() const {
    return d->action->isVisible();
}
void MenuItem::setVisible(bool visible) {
    d->action->setVisible(visible);
}

MenuItem* MenuItem::addItem(const QString& name, const QString& caption) {
    // The popup is made with the first child, so an entry without children stays a plain command.
    if (!d->menu) {
        d->menu = std::make_unique<QMenu>(plain(d->caption));
        d->action->setMenu(d->menu.get());
    }
    auto* item = new MenuItem(this, name, caption);
    d->items.push_back(item);
    d->menu->addAction(item->action());
    return item;
}

// Searches direct children only, ignoring case; the first match wins if names repeat, and null
// means there is none.
MenuItem* MenuItem::item(const QString& name) const {
    for (MenuItem* i : d->items) {
        if (i->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return nullptr;
}

QAction* MenuItem::action() const {
    return d->action.get();
}

}  // namespace formsrt
