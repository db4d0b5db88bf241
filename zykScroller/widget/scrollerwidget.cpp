/*
 * Hosts the scroller control inside a plain Qt widget and offers its properties as ordinary typed
 * getters and setters. The constructor builds a container on this widget, a site in that container
 * and a Scroller on the site, then relays the Scroller's signals. If loading raises a
 * RuntimeError, the widget lives on without an instance: the error text is kept, getters answer
 * with defaults and setters do nothing. Resizing stretches the container and then the site over
 * the whole widget.
 */
#include <zykScroller/scrollerwidget.h>

#include <QResizeEvent>
#include <optional>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/container.h>
#include <formsrt/ole/host/loader.h>

namespace zyk {

namespace {
// The size of a newly placed instance, 5475 x 2400 twips.
constexpr double kNewWidth = 5475, kNewHeight = 2400;

QColor toColor(formsrt::OleColor color) {
    return formsrt::color::toQColor(color);
}
// Red goes into the lowest byte and alpha is dropped: (255, 128, 0) gives 255 + 128 * 256 = 33023,
// or 0x0080FF.
formsrt::OleColor toOleColor(const QColor& color) {
    return formsrt::OleColor(color.red()) | formsrt::OleColor(color.green()) << 8 |
           formsrt::OleColor(color.blue()) << 16;
}
}  // namespace

struct ScrollerWidget::Private {
    formsrt::Container surface;
    std::unique_ptr<formsrt::ole::OleControlSite> site;
    std::unique_ptr<Scroller> scroller;
    QString error;

    explicit Private(QWidget* owner) : surface(owner) {}
    // The Scroller works through the site, so it goes first; both must be gone before unused
    // modules are freed. The surface, a member, outlives this body.
    ~Private() {
        scroller.reset();
        site.reset();
        formsrt::ole::freeUnusedModules();
    }
};

ScrollerWidget::ScrollerWidget(QWidget* parent) : QWidget(parent), d(new Private(this)) {
    try {
        d->site = std::make_unique<formsrt::ole::OleControlSite>(
            &d->surface,
            formsrt::ole::OleControlSite::Options{QStringLiteral("scroller1"), ids::kClass,
                                                  QString::fromLatin1(ids::kProgId), std::nullopt});
        d->scroller = std::make_unique<Scroller>(d->site.get());
    } catch (const formsrt::RuntimeError& error) {
        // The site may already exist when the Scroller fails to construct; dropping it leaves
        // resizeEvent nothing to move.
        d->site.reset();
        d->error = error.description();
        return;
    }
    connect(d->scroller.get(), &Scroller::completedScroll, this, &ScrollerWidget::completedScroll);
    connect(d->scroller.get(), &Scroller::started, this, &ScrollerWidget::started);
    connect(d->scroller.get(), &Scroller::stopped, this, &ScrollerWidget::stopped);
    // Shown only once the signals are connected, so an event raised while showing is relayed too.
    d->site->setVisible(true);
}

ScrollerWidget::~ScrollerWidget() = default;

bool ScrollerWidget::isLoaded() const {
    return d->scroller != nullptr;
}
QString ScrollerWidget::loadError() const {
    return d->error;
}
Scroller* ScrollerWidget::scroller() const {
    return d->scroller.get();
}

// A getter with no instance gives the control's default; a setter does nothing.
#define ZYK_GET(expression, fallback) (d->scroller ? (expression) : (fallback))
// Expands to an if without braces, closed by the caller's semicolon; use it only as a whole
// statement, never before an else.
#define ZYK_SET(statement) \
    if (d->scroller)       \
    d->scroller->statement

QString ScrollerWidget::text() const {
    return ZYK_GET(d->scroller->text(), QStringLiteral("Quillane Scroller"));
}
void ScrollerWidget::setText(const QString& text) {
    ZYK_SET(setText(text));
}
bool ScrollerWidget::isScrolling() const {
    return ZYK_GET(d->scroller->isScrolling(), false);
}
// Switches the timer directly, so started and stopped are not emitted as they are by startScroll
// and stopScroll.
void ScrollerWidget::setScrolling(bool scrolling) {
    ZYK_SET(setScrolling(scrolling));
}
// Directions are cast by number, so both enumerations must keep the same values.
ScrollerWidget::Direction ScrollerWidget::scrollType() const {
    return ZYK_GET(static_cast<Direction>(d->scroller->scrollType()), Up);
}
void ScrollerWidget::setScrollType(Direction direction) {
    ZYK_SET(setScrollType(static_cast<ScrollType>(direction)));
}
int ScrollerWidget::interval() const {
    return ZYK_GET(d->scroller->interval(), 50);
}
void ScrollerWidget::setInterval(int milliseconds) {
    ZYK_SET(setInterval(milliseconds));
}
int ScrollerWidget::amount() const {
    return ZYK_GET(d->scroller->amount().toInt32(), 25);
}
void ScrollerWidget::setAmount(int twips) {
    ZYK_SET(setAmount(formsrt::Variant(std::int32_t{twips})));
}
ScrollerWidget::TextAlignment ScrollerWidget::alignment() const {
    return ZYK_GET(static_cast<TextAlignment>(d->scroller->alignment()), AlignLeft);
}
void ScrollerWidget::setAlignment(TextAlignment alignment) {
    ZYK_SET(setAlignment(static_cast<formsrt::Alignment>(alignment)));
}
ScrollerWidget::Border ScrollerWidget::border() const {
    return ZYK_GET(static_cast<Border>(d->scroller->border()), NoBorder);
}
void ScrollerWidget::setBorder(Border border) {
    ZYK_SET(setBorder(static_cast<BorderStyle>(border)));
}
QColor ScrollerWidget::backColor() const {
    return toColor(ZYK_GET(d->scroller->backColor(), formsrt::color::kButtonFace));
}
// A system colour read through backColor() and written back becomes a fixed RGB value.
void ScrollerWidget::setBackColor(const QColor& color) {
    ZYK_SET(setBackColor(toOleColor(color)));
}
QColor ScrollerWidget::foreColor() const {
    return toColor(ZYK_GET(d->scroller->foreColor(), formsrt::color::kWindowText));
}
void ScrollerWidget::setForeColor(const QColor& color) {
    ZYK_SET(setForeColor(toOleColor(color)));
}
bool ScrollerWidget::autoStart() const {
    return ZYK_GET(d->scroller->autoStart(), true);
}
// Consulted when the control is shown; a change neither starts nor stops a scroll under way.
void ScrollerWidget::setAutoStart(bool start) {
    ZYK_SET(setAutoStart(start));
}
bool ScrollerWidget::stopAfterOneScroll() const {
    return ZYK_GET(d->scroller->stopAfterOneScroll(), false);
}
// At the end of a pass completedScroll comes before stopped, and the text returns to its starting
// edge after both.
void ScrollerWidget::setStopAfterOneScroll(bool stop) {
    ZYK_SET(setStopAfterOneScroll(stop));
}
void ScrollerWidget::startScroll() {
    ZYK_SET(startScroll());
}
void ScrollerWidget::stopScroll() {
    ZYK_SET(stopScroll());
}
// Puts the text back at its starting edge without touching the timer.
void ScrollerWidget::reset() {
    ZYK_SET(reset());
}

#undef ZYK_GET
#undef ZYK_SET

// At 15 twips per pixel this is 365 x 160 pixels.
QSize ScrollerWidget::sizeHint() const {
    return {formsrt::units::twipsToPixelsX(kNewWidth), formsrt::units::twipsToPixelsY(kNewHeight)};
}

void ScrollerWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resized first, so the scale read below is that of the new size.
    d->surface.surface()->setGeometry(rect());
    if (d->site)
        d->site->move(0, 0, d->surface.scaleWidth(), d->surface.scaleHeight());
}

}  // namespace zyk
