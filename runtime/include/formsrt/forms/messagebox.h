#pragma once
// The modal message box: a text, a title, an icon and a set of buttons; it
// returns the button chosen. While it is open it is
// QApplication::activeModalWidget(), so a test can answer it.

#include <QString>

#include <formsrt/formsrt_export.h>

namespace formsrt {

struct FORMSRT_EXPORT MsgBox {
    // Buttons, icon and default button, added together.
    enum Style : int {
        OKOnly = 0,
        OKCancel = 1,
        AbortRetryIgnore = 2,
        YesNoCancel = 3,
        YesNo = 4,
        RetryCancel = 5,
        Critical = 16,
        Question = 32,
        Exclamation = 48,
        Information = 64,
        DefaultButton1 = 0,
        DefaultButton2 = 256,
        DefaultButton3 = 512,
    };
    enum Result : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    // Shows the box and waits for the answer; the title defaults to
    // App::title(). A style outside the values above raises "Invalid
    // procedure call" (5). Closing the box answers Cancel where there is
    // one, else the only button; so does a box asked for while the program
    // ends from outside (App::isEnding()), which is never shown.
    static int show(const QString& prompt, int style = OKOnly, const QString& title = {});
};

}  // namespace formsrt
