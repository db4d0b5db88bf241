/*
 * Keeps the controls of a drawing surface in tab order and paints what lies beneath them: the back
 * colour, the border, the focus frame and, with persistent drawing, a backing image. The surface
 * holds no such settings itself but reads its owner's at each paint, so a setter that changes the
 * look stores the value and then asks for an update. One vector is both the list of controls and
 * their tab order. Controls enter and leave it from their own constructor and destructor, so the
 * container's private data has to outlive them.
 */
#include <formsrt/forms/container.h>

#include <QFontMetricsF>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <algorithm>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/control.h>
#include <formsrt/forms/drawnow.h>
#include <formsrt/forms/focusframe.h>
#include <formsrt/forms/fontmap.h>
#include "longline.h"

namespace formsrt {

// The widget a container's controls sit on: paints the background and, with
// persistent drawing, the backing image; reports clicks outside controls.
class ContainerSurface : public QFrame {
public:
    ContainerSurface(Container* owner, QWidget* parent) : QFrame(parent), owner_(owner) {
        // The paint covers every pixel; so told, Qt repaints a change on the
        // surface by itself instead of the widgets beneath it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // What a paint event draws over region: the back colour, the border and,
    // with persistent drawing, the backing image.
    void paint(QPainter& painter, const QRegion& region);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    // A new palette reaches every surface, whatever its controls set on
    // their own widgets.
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press dragged off the surface before its release reports nothing, and childAt leaves a
        // click on a control's widget to that widget.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            !childAt(event->position().toPoint()))
            owner_->surfaceClicked();
    }

private:
    // Everything the back colour and the border are drawn from.
    struct Look {
        QSize size;
        qreal ratio = 0;
        // The resolved colour, not the OleColor: a system colour keeps its number when the
        // desktop's theme changes, but its RGB differs and so forces a redraw.
        QRgb back = 0;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool enabled = false;
        bool active = false;
        bool focused = false;
        bool showsFocus = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // Compares each field, so whatever else the border or the back colour comes to depend on
        // needs a field here, or plain() goes on showing an old picture.
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    // The border, then the focus frame when the container shows it.
    void drawFrames(QPainter* painter);
    // The back colour and the border, drawn once per look: a small change
    // (a moving text) then copies its pixels instead of stroking the border.
    const QImage& plain();

    // Not owned: the container deletes its surface, not the other way round.
    Container* owner_;
    Look plainLook_;
    QImage plain_;
};

struct Container::Private {
    // The surface has a Qt parent that may delete it first; the pointer then reads null and the
    // container's own delete does nothing.
    QPointer<ContainerSurface> surface;
    // Not owned: each control is a QObject child of the surface.
    std::vector<Control*> controls;
    std::shared_ptr<Font> font;
    QMetaObject::Connection fontConnection;
    OleColor backColor = color::kButtonFace;
    int borderStyle = 0;
    bool autoRedraw = false;
    bool showsFocus = false;
    // The backing image, made at the first drawing on it: until then it
    // would hold only the back colour the surface is filled with anyway.
    QImage image;
    std::unique_ptr<gdi::DeviceContext> dc;

    // Only ever grows, so a drawing survives the surface being made smaller and then larger again.
    // An image of 100 x 80 with contents of 60 x 120 becomes 100 x 120, the old pixels at its top
    // left.
    void growImage() {
        const QSize size = surface->contentsRect().size().expandedTo(image.size());
        if (size == image.size())
            return;
        QImage grown(size, QImage::Format_RGB32);
        // A QImage made from a size starts with undefined pixels, and the old image need not cover
        // all of the new one.
        grown.fill(color::toQColor(backColor));
        if (!image.isNull())
            QPainter(&grown).drawImage(0, 0, image);
        image = grown;
    }
};

ContainerSurface::Look ContainerSurface::look() const {
    return {size(),
            devicePixelRatioF(),
            color::toQColor(owner_->d->backColor).rgba(),
            frameStyle(),
            lineWidth(),
            midLineWidth(),
            palette().cacheKey(),
            style(),
            isEnabled(),
            isActiveWindow(),
            hasFocus(),
            owner_->d->showsFocus,
            layoutDirection()};
}

void ContainerSurface::drawFrames(QPainter* painter) {
    drawFrame(painter);
    if (owner_->d->showsFocus)
        paintFocusFrame(*painter, rect(), palette());
}

const QImage& ContainerSurface::plain() {
    const Look now = look();
    if (plain_.isNull() || now != plainLook_) {
        plainLook_ = now;
        // Sized in device pixels: a surface of 100 x 50 at a ratio of 1.5 needs 150 x 75. With the
        // ratio set on the image, the painter below still works in the surface's own coordinates.
        plain_ = QImage(size() * now.ratio, QImage::Format_ARGB32_Premultiplied);
        plain_.setDevicePixelRatio(now.ratio);
        QPainter painter(&plain_);
        painter.fillRect(rect(), QColor::fromRgba(now.back));
        drawFrames(&painter);
    }
    return plain_;
}

void ContainerSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint(painter, event->region());
}

void ContainerSurface::paint(QPainter& painter, const QRegion& region) {
    const auto& d = owner_->d;
    // With persistent drawing on but nothing drawn yet there is no image, and the surface is
    // painted as if it were off.
    if (d->autoRedraw && !d->image.isNull()) {
        painter.fillRect(rect(), color::toQColor(d->backColor));
        painter.drawImage(contentsRect().topLeft(), d->image);
        // The border lies outside the contents: a paint inside them (a strip
        // of drawing) need not stroke it again.
        if (!contentsRect().contains(region.boundingRect()) || d->showsFocus)
            drawFrames(&painter);
    } else if (frameShape() == QFrame::NoFrame && !d->showsFocus) {
        // With no border and no focus frame there is one colour to show, so the cached picture is
        // not needed.
        painter.fillRect(region.boundingRect(), color::toQColor(d->backColor));
    } else {
        const QImage& image = plain();
        const qreal ratio = image.devicePixelRatio();
        for (const QRect& r : region) {
            // The source rectangle counts device pixels, the target logical ones: at a ratio of 2,
            // the 20 x 8 piece at (10, 5) is read as 40 x 16 from (20, 10).
            const QRect source(r.topLeft() * ratio, r.size() * ratio);
            painter.drawImage(r.topLeft(), image, source);
        }
    }
}

void ContainerSurface::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (Control* c : owner_->d->controls)
            c->followPalette();
    }
}

void ContainerSurface::resizeEvent(QResizeEvent*) {
    // An image not made yet needs no growing: image() makes it at the size the contents have by
    // then.
    if (owner_->d->autoRedraw && !owner_->d->image.isNull())
        owner_->d->growImage();
}

Container::Container(QWidget* parent) : d(std::make_unique<Private>()) {
    d->surface = new ContainerSurface(this, parent);
    // Comes after the surface is made, since setFont applies the font to it at once.
    setFont(Font::create());
}

// The surface has to go in this body, while d is still whole: each control's destructor calls
// removeControl, which works on d.
Container::~Container() {
    // The surface's destruction takes the controls with it; each leaves the
    // tab order on the way.
    delete d->surface.data();
}

QWidget* Container::surface() const {
    return d->surface;
}

QPoint Container::origin() const {
    return d->surface->contentsRect().topLeft();
}

const std::vector<Control*>& Container::controls() const {
    return d->controls;
}

Control* Container::control(const QString& name) const {
    for (Control* c : d->controls) {
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

// Depth first, a container's controls right after it: A, a frame B holding C, then D gives A, B,
// C, D. The tab key's walk follows this order.
std::vector<Control*> Container::allControls() const {
    std::vector<Control*> all;
    for (Control* c : d->controls) {
        all.push_back(c);
        if (const Container* inner = c->inner()) {
            const auto nested = inner->allControls();
            all.insert(all.end(), nested.begin(), nested.end());
        }
    }
    return all;
}

Control* Container::firstTabStop() const {
    for (Control* c : allControls()) {
        if (c->canTakeFocus())
            return c;
    }
    return nullptr;
}

Control* Container::nextTabStop(const Control* from, bool forward) const {
    const auto all = allControls();
    const auto n = static_cast<long>(all.size());
    const long at = std::find(all.begin(), all.end(), from) - all.begin();
    // When from is null or not in the list, the walk starts just outside it, so its first step
    // lands on the first control going forward or the last going back.
    const long start = at < n ? at : (forward ? -1 : n);
    // The last step comes round to from itself, so a lone tab stop is its own successor. An empty
    // list skips the loop, and with it the division by zero.
    for (long step = 1; step <= n; ++step) {
        // In C++ the remainder of a negative number is not positive, hence the added n: of 4
        // controls, one step back from 0 gives -1, then 3.
        const long i = ((start + (forward ? step : -step)) % n + n) % n;
        if (all[static_cast<std::size_t>(i)]->canTakeFocus())
            return all[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

void Container::addControl(Control* control) {
    d->controls.push_back(control);
}

void Container::removeControl(Control* control) {
    std::erase(d->controls, control);
}

// The index counts places after the control is taken out: in A, B, C, moving A to 2 gives B, C, A.
// An index past the end puts it last; the caller has to refuse a negative one.
void Container::moveInTabOrder(Control* control, int index) {
    removeControl(control);
    const auto at = std::min(static_cast<std::size_t>(index), d->controls.size());
    d->controls.insert(d->controls.begin() + static_cast<long>(at), control);
}

std::shared_ptr<Font> Container::font() const {
    return d->font;
}

void Container::setFont(std::shared_ptr<Font> font) {
    if (!font)
        raise(ErrorNumber::InvalidPropertyValue);
    // The old font may be shared and live on; still connected, its changes would go on restyling
    // this surface.
    QObject::disconnect(d->fontConnection);
    d->font = std::move(font);
    const auto apply = [this] { d->surface->setFont(toQFont(d->font->description())); };
    // The surface is the connection's context, so the link ends with it and a font that lives
    // longer cannot call into a deleted widget.
    d->fontConnection = QObject::connect(d->font.get(), &Font::changed, d->surface, apply);
    apply();
}

OleColor Container::backColor() const {
    return d->backColor;
}

void Container::setBackColor(OleColor value) {
    color::check(value);
    d->backColor = value;
    // Persistent drawing starts over on the new colour, as a cleared surface.
    d->image = QImage();
    d->surface->update();
}

int Container::borderStyle() const {
    return d->borderStyle;
}

void Container::setBorderStyle(int style) {
    if (style != 0 && style != 1)
        raise(ErrorNumber::InvalidPropertyValue);
    d->borderStyle = style;
    d->surface->setFrameStyle(style ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    d->surface->setLineWidth(1);
    // The border moves the origin and shrinks the contents, so each control is placed again from
    // its twips.
    for (Control* c : d->controls)
        c->place();
}

double Container::scaleWidth() const {
    return units::pixelsToTwipsX(d->surface->contentsRect().width());
}

double Container::scaleHeight() const {
    return units::pixelsToTwipsY(d->surface->contentsRect().height());
}

float Container::textWidth(const QString& text) const {
    const QFontMetricsF metrics(toQFont(d->font->description()));
    qreal widest = 0;
    for (const QString& line :
         QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n'))
        widest = std::max(widest, longline::advance(metrics, line));
    return static_cast<float>(units::pixelsToTwipsX(widest));
}

float Container::textHeight(const QString& text) const {
    const QFontMetricsF metrics(toQFont(d->font->description()));
    // One more than the line breaks, so an empty text is one line high and "a\r\nb\n" is three.
    const auto lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(u'\n') + 1;
    return static_cast<float>(units::pixelsToTwipsY(metrics.height() * static_cast<qreal>(lines)));
}

bool Container::showsFocus() const {
    return d->showsFocus;
}

void Container::setShowsFocus(bool on) {
    if (on == d->showsFocus)
        return;
    d->showsFocus = on;
    d->surface->update();
}

bool Container::autoRedraw() const {
    return d->autoRedraw;
}

// A switch either way throws the drawing away; setting the present value again keeps it.
void Container::setAutoRedraw(bool on) {
    if (on == d->autoRedraw)
        return;
    d->autoRedraw = on;
    d->image = QImage();
    d->surface->update();
}

// Null while persistent drawing is off. While the contents have no area, the image pointed to is
// itself a null one.
QImage* Container::image() {
    if (!d->autoRedraw)
        return nullptr;
    if (d->image.isNull())
        d->growImage();
    return &d->image;
}

bool Container::drawNow(const QRegion& region, const QRect& covered, const DrawOver& over) {
    ContainerSurface* surface = d->surface;
    return formsrt::drawNow(surface, region, [&](QPainter& painter, const QRegion& shown) {
        // Pixels inside covered get nothing from the surface, so over has to fill them whole;
        // leaving them out saves painting them twice.
        if (const QRegion beneath = shown - covered; !beneath.isEmpty())
            surface->paint(painter, beneath);
        over(painter, shown);
    });
}

void Container::refresh() {
    d->surface->repaint();
}

gdi::HDC Container::hDC() {
    if (!d->dc) {
        // The context gets functions to ask with, not the present image and font, as both can be
        // replaced during its life. The container keeps ownership.
        d->dc = std::make_unique<gdi::DeviceContext>(
            [this] { return static_cast<QPaintDevice*>(image()); },
            [this] { return toQFont(d->font->description()); });
    }
    return d->dc.get();
}

}  // namespace formsrt
