#pragma once
// What holds controls: a form, a picture box, a user control's surface. A
// container owns a surface widget its controls sit on, a font, a background
// colour, a border style, a tab order of its controls and, when persistent
// drawing is on, a backing image that drawing goes to.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <formsrt/core/color.h>
#include <formsrt/core/font.h>
#include <formsrt/forms/enums.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/gdi/gdi.h>

namespace formsrt {

class Control;

class FORMSRT_EXPORT Container {
public:
    // Creates the surface widget as a child of parent (none: the owner
    // re-parents or embeds it).
    explicit Container(QWidget* parent = nullptr);
    virtual ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    QWidget* surface() const;

    // The controls in tab order.
    const std::vector<Control*>& controls() const;
    Control* control(const QString& name) const;  // names matched without regard to case
    // Every control on this container and on the containers it holds, in tab
    // order, each container's controls right after the container.
    std::vector<Control*> allControls() const;
    // The first and the next control Tab stops at (none: nullptr), searching
    // allControls() from the start or after from, wrapping around.
    Control* firstTabStop() const;
    Control* nextTabStop(const Control* from, bool forward = true) const;

    std::shared_ptr<Font> font() const;
    void setFont(std::shared_ptr<Font> font);
    OleColor backColor() const;
    void setBackColor(OleColor color);  // 380 for an invalid colour
    // 0 none, 1 fixed single; another value raises 380.
    int borderStyle() const;
    void setBorderStyle(int style);
    void setBorderStyle(BorderStyle style) { setBorderStyle(static_cast<int>(style)); }

    // Whether the surface frames itself in the focus colour, over its border:
    // for a control whose focus sits in a part nobody sees.
    bool showsFocus() const;
    void setShowsFocus(bool on);

    // The surface's inner size in twips.
    double scaleWidth() const;
    double scaleHeight() const;

    // Width and height of text in the container's font, in twips; several
    // lines give the widest line and the height of all lines.
    float textWidth(const QString& text) const;
    float textHeight(const QString& text) const;

    // Draws region of the surface straight to the screen (forms/drawnow.h):
    // what a paint of the surface draws there, except inside covered, then
    // over on top, which must cover covered with opaque pixels; over is given
    // the part of region that shows. False, with nothing drawn, when a paint
    // event must do it instead.
    using DrawOver = std::function<void(QPainter&, const QRegion& shown)>;
    bool drawNow(const QRegion& region, const QRect& covered, const DrawOver& over);

    // Persistent drawing: with it on, the surface shows a backing image that
    // code draws on (image()), kept across repaints; refresh() shows it.
    bool autoRedraw() const;
    void setAutoRedraw(bool on);
    QImage* image();  // nullptr while persistent drawing is off
    void refresh();
    // The surface's drawing context, one per container for its lifetime; it
    // draws on the backing image, so its calls do nothing while persistent
    // drawing is off.
    gdi::HDC hDC();

protected:
    // A click on the surface itself, outside any control.
    virtual void surfaceClicked() {}

private:
    friend class Control;
    friend class ContainerSurface;
    // Where the inner area starts on the surface (inside its border), pixels.
    QPoint origin() const;
    void addControl(Control* control);
    void removeControl(Control* control);
    void moveInTabOrder(Control* control, int index);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
