#pragma once
// The program as the forms see it: its folder, the screen, letting pending
// events run, and the rule that the program ends with its last form.

#include <QObject>
#include <QRectF>
#include <QString>
#include <chrono>

#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT App : public QObject {
    Q_OBJECT
public:
    static App* instance();

    // The folder of the executable, without a trailing separator ("/" for
    // the root folder).
    static QString path();
    // The program's title, which message boxes carry by default: the
    // application's display name, else its name, else the executable's name.
    static QString title();
    // Forms loaded now.
    static int loadedFormCount();

signals:
    // The last loaded form has unloaded; the application is told to quit
    // right after.
    void lastFormUnloaded();

private:
    App() = default;
};

// The screen in twips, and its twips per pixel (15 at 96 dots per inch).
struct FORMSRT_EXPORT Screen {
    static double width();
    static double height();
    // The part of the screen that windows are placed in, without the
    // desktop's panels: every window centred on the screen centres on it.
    static QRectF availableArea();
    static int twipsPerPixelX();
    static int twipsPerPixelY();
};

// Lets every pending event run, then returns at once.
FORMSRT_EXPORT void doEvents();
// Lets pending events run; when there are none, waits until one comes or
// until maxWait has passed, whichever is first.
FORMSRT_EXPORT void waitForEvents(std::chrono::milliseconds maxWait);
// Lets events run for one frame of the screen (1000 / its refresh rate ms,
// 17 at 60 Hz), so the window system shows what was just changed before the
// caller changes it again. Timed by gdi::timeGetTime, whose clock a test may
// replace.
FORMSRT_EXPORT void waitOneFrame();

}  // namespace formsrt
