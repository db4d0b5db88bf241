#pragma once
// The program as the forms see it: its folder, the screen, letting pending
// events run, and the rule that the program ends with its last form.

#include <QObject>
#include <QRectF>
#include <QString>
#include <chrono>
#include <functional>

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

    // Whether endProgram() is closing the program's modal loops, its `last`
    // not run yet. Meanwhile a message box is not shown: it answers as its
    // escape button would.
    static bool isEnding();

signals:
    // The last loaded form has unloaded; the application is told to quit
    // right after.
    void lastFormUnloaded();
    // endProgram() was called: loops of the program's own that let events
    // run (an animation, an effect) end early.
    void ending();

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

// Ends the program from outside its windows (a quit signal, a desktop's
// Quit). Every modal loop running (a dialog, a message box, a menu) is
// closed as Escape closes it, and the calls that ran them are let return:
// no object whose method waits in such a loop is destroyed under it. Once
// only the outermost event loop runs, `last` runs there (the program's own
// File, Exit) and every event loop ends with status 0. Always returns first:
// the caller, as a bus call, is answered before the end begins. A call
// while an end is under way adds nothing.
FORMSRT_EXPORT void endProgram(std::function<void()> last);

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
