/*
 * Ties a named control to the Qt widget that shows it. Position, size, font and colours are kept
 * here in the program's own units and pushed to the widget by place() and render(), which do
 * nothing until attachWidget has supplied one; it then applies what was set before. The control
 * joins its container's tab order when constructed and leaves it when destroyed. It is a child of
 * the container's surface, and so ends with it at the latest.
 */
#include <formsrt/forms/control.h>

#include <QApplication>
#include <QPointer>
#include <optional>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/fontmap.h>

namespace formsrt {

struct Control::Private {
    QString name;
    Container* container = nullptr;
    // Cleared by Qt if the widget is deleted elsewhere, such as by its parent surface; the methods
    // test it before use.
    QPointer<QWidget> widget;
    // In twips as they were set, so reading a property back gives no rounding to whole pixels.
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool tabStop = true;
    // The focus state last reported, against which the next change is judged.
    bool hadFocus = false;
    std::shared_ptr<Font> font;
    QMetaObject::Connection fontConnection;
    // Unset colours leave a wrapped widget's own palette alone.
    std::optional<OleColor> backColor;
    std::optional<OleColor> foreColor;
};

namespace {
bool isInside(const QWidget* widget, const QWidget* ancestor) {
    // isAncestorOf does not count a widget as its own ancestor, hence the separate comparison.
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}
bool isSystemColor(const std::optional<OleColor>& value) {
    return value && (*value & 0x80000000) != 0;
}
}  // namespace

Control::Control(Container* container, const QString& name, QWidget* widget)
    : Control(container, name) {
    attachWidget(widget);
}

Control::Control(Container* container, const QString& name)
    : QObject(container->surface()), d(std::make_unique<Private>()) {
    d->name = name;
    d->container = container;
    setObjectName(name);
    // Reaches render() before there is a widget, which then returns at once; attachWidget renders
    // again.
    setFont(container->font()->clone());
    container->addControl(this);
    // Focus may land on any part of a composite widget; the control has it
    // while the focus is anywhere inside.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving between two parts of the same widget leaves this unchanged, so no signal is
        // sent.
        const bool has = isInside(now, d->widget);
        if (has == d->hadFocus)
            return;
        // Stored before the signal, so a handler that moves the focus on is judged against the new
        // state.
        d->hadFocus = has;
        emit(has ? gotFocus() : lostFocus());
    });
}

Control::~Control() {
    d->container->removeControl(this);
    delete d->widget.data();
}

// The control takes the widget's present size but keeps its own left and top. The size must be
// read before place(), which would otherwise set the widget to the stored one.
void Control::attachWidget(QWidget* widget) {
    d->widget = widget;
    widget->setParent(d->container->surface());
    d->width = units::pixelsToTwipsX(widget->width());
    d->height = units::pixelsToTwipsY(widget->height());
    render();
    place();
    // Needed even for a visible control, as setParent hides the widget.
    widget->setVisible(d->visible);
}

QString Control::name() const {
    return d->name;
}
Container* Control::container() const {
    return d->container;
}
QWidget* Control::widget() const {
    return d->widget;
}

double Control::left() const {
    return d->left;
}
double Control::top() const {
    return d->top;
}
double Control::width() const {
    return d->width;
}
double Control::height() const {
    return d->height;
}
void Control::setLeft(double twips) {
    move(twips, d->top, d->width, d->height);
}
void Control::setTop(double twips) {
    move(d->left, twips, d->width, d->height);
}
void Control::setWidth(double twips) {
    move(d->left, d->top, twips, d->height);
}
void Control::setHeight(double twips) {
    move(d->left, d->top, d->width, twips);
}
void Control::move(double left, double top) {
    move(left, top, d->width, d->height);
}
void Control::move(double left, double top, double width, double height) {
    // Left and top may be negative, which puts the control partly or wholly off the surface; only
    // a size may not.
    if (width < 0 || height < 0)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    setGeometryTwips(left, top, width, height);
}

void Control::setGeometryTwips(double left, double top, double width, double height) {
    d->left = left;
    d->top = top;
    d->width = width;
    d->height = height;
    place();
}

void Control::place() {
    if (!d->widget)
        return;
    const QPoint origin = d->container->origin();
    // Each value is rounded by itself. At 15 twips to the pixel, a left of 150 is 10 pixels, and
    // inside a border 1 pixel wide the widget stands at 11.
    const QRect rounded(origin.x() + units::twipsToPixelsX(d->left),
                        origin.y() + units::twipsToPixelsY(d->top), units::twipsToPixelsX(d->width),
                        units::twipsToPixelsY(d->height));
    d->widget->setGeometry(placement(rounded));
}

bool Control::visible() const {
    return d->visible;
}
void Control::setVisible(bool visible) {
    // Remembered without a widget too, for attachWidget to apply.
    d->visible = visible;
    if (d->widget)
        d->widget->setVisible(visible);
}
// The widget alone holds this state, so a control without one reads as disabled.
bool Control::enabled() const {
    return d->widget && d->widget->isEnabled();
}
void Control::setEnabled(bool enabled) {
    if (d->widget)
        d->widget->setEnabled(enabled);
}

int Control::tabIndex() const {
    const auto& order = d->container->controls();
    return static_cast<int>(std::find(order.begin(), order.end(), this) - order.begin());
}
void Control::setTabIndex(int index) {
    if (index < 0)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    // The others close up around the move, so the indexes always run from 0 without gaps or
    // duplicates.
    d->container->moveInTabOrder(this, index);
}
bool Control::tabStop() const {
    return d->tabStop;
}
void Control::setTabStop(bool tabStop) {
    d->tabStop = tabStop;
}

// The widget itself when the tab key can reach it, else its first usable part; null when nothing
// in it can take the focus.
QWidget* Control::focusTarget() const {
    QWidget* w = d->widget;
    if (!w)
        return nullptr;
    if (w->focusPolicy() & Qt::TabFocus)
        return w;
    // A container's controls are tab stops of their own; a wrapped composite
    // widget takes the focus on its first part that accepts it.
    if (inner())
        return nullptr;
    const auto children = w->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(w) && child->isEnabled())
            return child;
    }
    return nullptr;
}

bool Control::acceptsFocus() const {
    QWidget* w = d->widget;
    // Asks whether the widget would show once its window does, so the answer also holds for a
    // window not shown yet.
    return w && w->isVisibleTo(w->window()) && w->isEnabled() && focusTarget();
}

bool Control::canTakeFocus() const {
    // The tab stop setting matters only to the tab key's walk; setFocus() works without it.
    return d->tabStop && acceptsFocus();
}

void Control::setFocus() {
    if (!acceptsFocus())
        raise(ErrorNumber::InvalidProcedureCall, d->name);
    focusTarget()->setFocus(Qt::OtherFocusReason);
}

QString Control::toolTipText() const {
    return d->widget ? d->widget->toolTip() : QString();
}
void Control::setToolTipText(const QString& text) {
    if (d->widget)
        d->widget->setToolTip(text);
}

std::shared_ptr<Font> Control::font() const {
    return d->font;
}
void Control::setFont(std::shared_ptr<Font> font) {
    if (!font)
        raise(ErrorNumber::InvalidPropertyValue, d->name);
    QObject::disconnect(d->fontConnection);
    d->font = std::move(font);
    d->fontConnection = connect(d->font.get(), &Font::changed, this, &Control::render);
    render();
}

OleColor Control::backColor() const {
    // Reported while unset, though the widget then shows its own palette's colour.
    return d->backColor.value_or(color::kButtonFace);
}
void Control::setBackColor(OleColor value) {
    color::check(value);
    d->backColor = value;
    render();
}
OleColor Control::foreColor() const {
    return d->foreColor.value_or(color::kButtonText);
}
void Control::setForeColor(OleColor value) {
    color::check(value);
    d->foreColor = value;
    render();
}

// A system colour set on the widget is a colour of the palette at the time:
// under a new palette of the desktop's the control takes its colours again.
void Control::followPalette() {
    if (d->widget && showsOldSystemColor())
        render();
}

bool Control::showsOldSystemColor() const {
    const QPalette& shown = d->widget->palette();
    // An unset or plain RGB colour never differs, so a theme change costs such a control no new
    // palette.
    const auto differs = [](const std::optional<OleColor>& value, const QColor& now) {
        return isSystemColor(value) && color::toQColor(*value) != now;
    };
    // One role for each colour is enough, since render() gives all three roles of a colour the
    // same value.
    return differs(d->backColor, shown.color(QPalette::Window)) ||
           differs(d->foreColor, shown.color(QPalette::WindowText));
}

void Control::render() {
    QWidget* w = d->widget;
    if (!w)
        return;
    w->setFont(toQFont(d->font->description()));
    if (!d->backColor && !d->foreColor)
        return;
    // Starts from the widget's present palette, so the roles not set below stay as they are.
    QPalette palette = w->palette();
    if (d->backColor) {
        const QColor back = color::toQColor(*d->backColor);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, back);
        // Without this a plain child widget lets the surface show through instead of its back
        // colour.
        w->setAutoFillBackground(true);
    }
    if (d->foreColor) {
        const QColor fore = color::toQColor(*d->foreColor);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, fore);
    }
    w->setPalette(palette);
}

}  // namespace formsrt
