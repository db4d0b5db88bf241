#pragma once
// The example's window: the control on top, and below it what the user
// changes (text, direction, speed) and the buttons that save the control's
// settings to a bag file and load them back.

#include <QWidget>
#include <memory>

class ScrollerHost;

class HostWindow : public QWidget {
    Q_OBJECT
public:
    // Places the control; raises formsrt::RuntimeError when it cannot.
    HostWindow();
    ~HostWindow() override;

    ScrollerHost& host();
    // Shows the control's current settings in the window's fields.
    void showSettings();

private:
    void createFields();
    void connectFields();
    void saveAs();
    void open();

    struct Private;
    std::unique_ptr<Private> d;
};
