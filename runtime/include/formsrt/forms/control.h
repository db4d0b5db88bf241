#pragma once
// The base of every control placed on a container (a form, a picture box or a
// user control's surface). A control keeps its place and size in twips
// exactly as set, as doubles, and places its widget at the rounded pixel
// relative to the container's surface. Any QWidget can be wrapped as a
// control (a hosted component, the media button bar, a browser).

#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

#include <formsrt/core/color.h>
#include <formsrt/core/font.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class Container;

class FORMSRT_EXPORT Control : public QObject {
    Q_OBJECT
public:
    // Wraps widget (taking ownership) as the control name on container; the
    // widget is re-parented to the container's surface and placed at 0, 0
    // with its current pixel size. The control joins the end of the
    // container's tab order.
    Control(Container* container, const QString& name, QWidget* widget);
    ~Control() override;

    QString name() const;
    Container* container() const;
    QWidget* widget() const;

    // Place and size in twips, relative to the container's surface. Negative
    // places are allowed; a negative width or height raises 380.
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void move(double left, double top);
    void move(double left, double top, double width, double height);

    // The control's own Visible setting (a control on a hidden form still
    // reads true).
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);

    // Position in the container's tab order, from 0. Setting it moves the
    // control there and renumbers the others; a negative value raises 380,
    // one past the end puts the control last.
    int tabIndex() const;
    void setTabIndex(int index);
    bool tabStop() const;
    void setTabStop(bool tabStop);
    // Whether Tab stops here now: visible (on a visible container), enabled,
    // a tab stop, and a widget that accepts focus.
    bool canTakeFocus() const;
    // Gives the control the keyboard focus; raises "Invalid procedure call"
    // (5) when it cannot take it.
    void setFocus();

    QString toolTipText() const;
    void setToolTipText(const QString& text);

    // The control's font object: reading gives the same object each time;
    // changing its attributes re-renders the control. A new control holds a
    // copy of its container's font.
    std::shared_ptr<Font> font() const;
    void setFont(std::shared_ptr<Font> font);

    OleColor backColor() const;
    void setBackColor(OleColor color);  // 380 for an invalid colour
    OleColor foreColor() const;
    void setForeColor(OleColor color);

    // The container this control's own controls sit on (a picture box's);
    // nullptr for a control that holds none.
    virtual Container* inner() const { return nullptr; }

signals:
    void gotFocus();
    void lostFocus();

protected:
    // For controls that build their widget after the base (a picture box,
    // whose widget is its own surface): attach it before any other call.
    Control(Container* container, const QString& name);
    void attachWidget(QWidget* widget);
    // Re-applies the font and colours to the widget; controls whose look
    // depends on them (a self-sizing label) extend it.
    virtual void render();
    // Sets the twips rectangle without the base's size check (a self-sizing
    // control setting what it measured).
    void setGeometryTwips(double left, double top, double width, double height);
    // The widget's pixel rectangle for the rounded twips rectangle; a line,
    // whose rectangle may be zero wide, widens it by its pen.
    virtual QRect placement(const QRect& rounded) const { return rounded; }

private:
    friend class Container;
    friend class ContainerSurface;
    void place();
    void followPalette();
    bool showsOldSystemColor() const;
    QWidget* focusTarget() const;
    bool acceptsFocus() const;

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
