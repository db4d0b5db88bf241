#pragma once
// A top-level window with its controls. Places and sizes are in twips: the
// outer Left/Top/Width/Height include the frame, caption and menu bar;
// ScaleWidth/ScaleHeight are the client area below the menu bar.
//
// Lifecycle: a form is loaded once (load(), or show() when not loaded, emits
// loading()); unload() emits unloading() — its handler runs in full before
// the window goes — then hides the window and emits unloaded(). A click on
// the surface outside the controls, the close button and any other close
// request go through unload(). When the last loaded form unloads, App emits
// lastFormUnloaded() and the application quits.
//
// Screen readers read a form as a frame (or a dialog) named by its caption.
// F10 opens a form's first menu, and Alt alone puts the menu bar's first
// menu in reach of the arrow keys, as desktops do.

#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

#include <formsrt/forms/container.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class MenuItem;

class FORMSRT_EXPORT Form : public QObject, public Container {
    Q_OBJECT
public:
    enum BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
    enum StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
    enum class AccessibleRole { Frame, Dialog };

    explicit Form(const QString& name);
    ~Form() override;

    QString name() const;
    QWidget* window() const;

    QString caption() const;
    void setCaption(const QString& caption);
    QIcon icon() const;
    void setIcon(const QIcon& icon);

    // Window frame; applied when the window is next shown. Another value
    // raises 380.
    int formBorderStyle() const;
    void setFormBorderStyle(int style);
    bool controlBox() const;
    void setControlBox(bool on);
    bool minButton() const;
    void setMinButton(bool on);
    bool maxButton() const;
    void setMaxButton(bool on);
    int startUpPosition() const;
    void setStartUpPosition(int position);  // 0..3, else 380
    // What screen readers call the window; a frame unless set.
    AccessibleRole accessibleRole() const;
    void setAccessibleRole(AccessibleRole role);

    // Outer place and size in twips, read from the window as shown.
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
    // The client area's size (below the menu bar) in twips.
    void setClientSize(double width, double height);

    MenuItem* addMenu(const QString& name, const QString& caption);
    MenuItem* menu(const QString& name) const;

    bool isLoaded() const;
    // Whether the form is closing: its unload handler is running. A closing
    // form takes no new activation and is not shown again.
    bool isClosing() const;
    bool visible() const;
    void setVisible(bool visible);
    void load();
    void show();  // modeless, without owner; loads first when needed
    void hide();
    void unload();

signals:
    void loading();
    void activated();
    void clicked();
    // A key pressed on the window that none of its controls took.
    void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers);
    void resized();
    // Setting cancel keeps the form loaded.
    void unloading(bool& cancel);
    void unloaded();

protected:
    void surfaceClicked() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
