#include <formsrt/forms/form.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/control.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/menubarstyle.h>
#include "forms/accessible_p.h"
#include "forms/form_p.h"

namespace formsrt {

std::vector<Form*>& loadedForms() {
    static std::vector<Form*> forms;
    return forms;
}

namespace {
// The form that was last the program's active window: activation from
// another program back to it is no new activation.
QPointer<Form> lastActive;

// What the window system adds around a window (frame and caption). It is
// known only for a window that is shown, so the last one measured stands in
// for a window not shown yet: a form centring itself on Load, before it
// first shows, then centres its outer size as it will be.
QSize frameExtra(const QWidget* window) {
    static QSize known;
    if (!window->isVisible())
        return known;
    known = window->frameGeometry().size() - window->geometry().size();
    return known;
}
}  // namespace

// The top-level window of a form: turns window events into form events and
// moves the focus through the form's own tab order.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // The form hides the window itself once its unload handler has run.
        event->ignore();
        form_->unload();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        frameExtra(this);  // learns the frame of a shown window
        if (form_->isLoaded())
            emit form_->resized();
    }
    void keyPressEvent(QKeyEvent* event) override {
        QWidget::keyPressEvent(event);
        if (form_->isLoaded())
            emit form_->keyDown(static_cast<Qt::Key>(event->key()), event->modifiers());
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        frameExtra(this);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && form_->isLoaded()) {
            emit form_->resized();
        } else if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
                   lastActive != form_ && !form_->isClosing()) {
            lastActive = form_;
            emit form_->activated();
        }
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        frameExtra(this);
        if (!focusWidget()) {
            if (Control* first = form_->firstTabStop())
                first->setFocus();
        }
    }
    bool focusNextPrevChild(bool next) override {
        Control* current = nullptr;
        const QWidget* focus = focusWidget();
        for (Control* c : form_->allControls()) {
            if (focus && c->widget() && (c->widget() == focus || c->widget()->isAncestorOf(focus)))
                current = c;  // the innermost control holding the focus
        }
        Control* target = form_->nextTabStop(current, next);
        if (!target)
            return QWidget::focusNextPrevChild(next);
        target->setFocus();
        return true;
    }

private:
    Form* form_;
};

struct Form::Private {
    QString name;
    std::unique_ptr<FormWindow> window;
    QVBoxLayout* layout = nullptr;
    QMenuBar* menuBar = nullptr;
    std::vector<MenuItem*> menus;
    QString caption;
    int borderStyle = Form::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    int startUpPosition = Form::WindowsDefault;
    Form::AccessibleRole role = Form::AccessibleRole::Frame;
    bool loaded = false;
    bool unloading = false;
    bool shownOnce = false;

    bool fixedSize() const { return borderStyle != Form::Sizable; }
    // Pixels the frame, caption and menu bar add to the client area.
    QSize outerExtra() const {
        const QSize frame = frameExtra(window.get());
        const int menu = menuBar ? menuBar->sizeHint().height() : 0;
        return frame + QSize(0, menu);
    }
    void resizeWindow(const QSize& size) {
        const QSize s = size.expandedTo(QSize(0, 0));
        if (fixedSize())
            window->setFixedSize(s);
        else
            window->resize(s);
        layout->activate();
    }
    void applyFlags() {
        Qt::WindowFlags flags = Qt::Window;
        if (borderStyle == Form::None) {
            flags |= Qt::FramelessWindowHint;
        } else {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (controlBox)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (minButton)
                flags |= Qt::WindowMinimizeButtonHint;
            if (maxButton && !fixedSize())
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (window->windowFlags() != flags)
            window->setWindowFlags(flags);
        if (fixedSize()) {
            window->setFixedSize(window->size());
        } else {
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
};

Form::Form(const QString& name) : d(std::make_unique<Private>()) {
    // Put in place with the first form, while it has hardly a widget to
    // polish again: a menu bar the form adds later asks the style for an icon.
    useMenuBarStyle();
    setObjectName(name);
    d->name = name;
    d->window = std::make_unique<FormWindow>(this);
    d->window->setObjectName(name);
    d->layout = new QVBoxLayout(d->window.get());
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    d->layout->addWidget(surface());
    accessible::setWindowRole(d->window.get(), QAccessible::Window);
    // A new form's client area, until the form sets its own.
    setClientSize(4680, 3195);
    setCaption(name);
}

Form::~Form() {
    if (d->loaded)
        std::erase(loadedForms(), this);
    // Controls go with the window, while the container still stands.
    d->window.reset();
}

QString Form::name() const {
    return d->name;
}
QWidget* Form::window() const {
    return d->window.get();
}

QString Form::caption() const {
    return d->caption;
}
void Form::setCaption(const QString& caption) {
    d->caption = caption;
    d->window->setWindowTitle(caption);
}
QIcon Form::icon() const {
    return d->window->windowIcon();
}
void Form::setIcon(const QIcon& icon) {
    d->window->setWindowIcon(icon);
}

int Form::formBorderStyle() const {
    return d->borderStyle;
}
void Form::setFormBorderStyle(int style) {
    if (style < None || style > 5)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    d->borderStyle = style;
}
bool Form::controlBox() const {
    return d->controlBox;
}
void Form::setControlBox(bool on) {
    d->controlBox = on;
}
bool Form::minButton() const {
    return d->minButton;
}
void Form::setMinButton(bool on) {
    d->minButton = on;
}
bool Form::maxButton() const {
    return d->maxButton;
}
void Form::setMaxButton(bool on) {
    d->maxButton = on;
}
int Form::startUpPosition() const {
    return d->startUpPosition;
}
void Form::setStartUpPosition(int position) {
    if (position < Manual || position > WindowsDefault)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    d->startUpPosition = position;
}

Form::AccessibleRole Form::accessibleRole() const {
    return d->role;
}
void Form::setAccessibleRole(AccessibleRole role) {
    d->role = role;
    accessible::setWindowRole(d->window.get(), role == AccessibleRole::Dialog
                                                   ? QAccessible::Dialog
                                                   : QAccessible::Window);
}

double Form::left() const {
    return units::pixelsToTwipsX(d->window->frameGeometry().x());
}
double Form::top() const {
    return units::pixelsToTwipsY(d->window->frameGeometry().y());
}
double Form::width() const {
    return units::pixelsToTwipsX(d->window->width() + frameExtra(d->window.get()).width());
}
double Form::height() const {
    return units::pixelsToTwipsY(d->window->height() + frameExtra(d->window.get()).height());
}
void Form::setLeft(double twips) {
    move(twips, top());
}
void Form::setTop(double twips) {
    move(left(), twips);
}
void Form::setWidth(double twips) {
    move(left(), top(), twips, height());
}
void Form::setHeight(double twips) {
    move(left(), top(), width(), twips);
}
void Form::move(double left, double top) {
    d->window->move(units::twipsToPixelsX(left), units::twipsToPixelsY(top));
}
void Form::move(double left, double top, double width, double height) {
    if (width < 0 || height < 0)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    move(left, top);
    const QSize outer(units::twipsToPixelsX(width), units::twipsToPixelsY(height));
    d->resizeWindow(outer - d->outerExtra());
}
void Form::setClientSize(double width, double height) {
    if (width < 0 || height < 0)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    const int menu = d->menuBar ? d->menuBar->sizeHint().height() : 0;
    d->resizeWindow(QSize(units::twipsToPixelsX(width), units::twipsToPixelsY(height) + menu));
}

MenuItem* Form::addMenu(const QString& name, const QString& caption) {
    // From the window's own size, which a hidden window already has; its
    // surface is laid out only once shown.
    const QSize client =
        d->window->size() - QSize(0, d->menuBar ? d->menuBar->sizeHint().height() : 0);
    if (!d->menuBar) {
        d->menuBar = new QMenuBar(d->window.get());
        d->layout->setMenuBar(d->menuBar);
        // Whatever control has the focus, F10 opens the first menu.
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), d->window.get());
        QObject::connect(f10, &QShortcut::activated, d->menuBar, [this] {
            if (!d->menus.empty())
                d->menuBar->setActiveAction(d->menus.front()->action());
        });
    }
    auto* menu = new MenuItem(this, name, caption);
    d->menus.push_back(menu);
    d->menuBar->addAction(menu->action());
    // The client area keeps its size; the window grows by the bar, whose
    // height is known only once it holds a menu.
    d->resizeWindow(client + QSize(0, d->menuBar->sizeHint().height()));
    return menu;
}

MenuItem* Form::menu(const QString& name) const {
    for (MenuItem* m : d->menus) {
        if (m->name().compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
}

bool Form::isLoaded() const {
    return d->loaded;
}
bool Form::isClosing() const {
    return d->unloading;
}
bool Form::visible() const {
    return d->window->isVisible();
}
void Form::setVisible(bool visible) {
    if (visible)
        show();
    else
        hide();
}

void Form::load() {
    if (d->loaded)
        return;
    d->loaded = true;
    loadedForms().push_back(this);
    emit loading();
}

void Form::show() {
    // A closing form goes once its unload handler ends; showing it now
    // would only start its activation handler inside its closing.
    if (d->unloading)
        return;
    load();
    if (!d->loaded)
        return;  // the load handler unloaded it again
    d->applyFlags();
    if (!d->shownOnce && d->startUpPosition == CenterScreen) {
        const QRectF area = Screen::availableArea();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    d->shownOnce = true;
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
}

void Form::hide() {
    d->window->hide();
}

void Form::unload() {
    // A second close request while the unload handler runs changes nothing.
    if (!d->loaded || d->unloading)
        return;
    d->unloading = true;
    bool cancel = false;
    emit unloading(cancel);
    d->unloading = false;
    if (cancel)
        return;
    d->loaded = false;
    d->window->hide();
    if (lastActive == this)
        lastActive = nullptr;
    auto& forms = loadedForms();
    std::erase(forms, this);
    const bool last = forms.empty();
    emit unloaded();  // a handler may delete this form later: touch no member after it
    if (last) {
        emit App::instance()->lastFormUnloaded();
        QCoreApplication::quit();
    }
}

void Form::surfaceClicked() {
    emit clicked();
}

}  // namespace formsrt
