#pragma once
// The browser placed as the player places it: inside a 65 x 105 picture box
// whose upper 24 pixels lie above the window, at -12, -19 within the box.

#include <tambrel/browser/webbrowser.h>

#include <QDir>
#include <QImage>
#include <QWidget>

struct PageHost {
    static constexpr QRect kShown{0, 0, 65, 81};  // what the window shows, in its pixels

    PageHost() {
        window.resize(456, 154);
        box.setGeometry(0, -24, 65, 105);
        browser.setGeometry(-12, -19, 456, 154);
        window.show();
    }

    // The part of the page the user sees.
    QImage shown() { return window.grab(kShown).toImage().convertToFormat(QImage::Format_RGB32); }

    static QString builtPage() {
        return QDir(qEnvironmentVariable("TAMBREL_BIN_DIR")).filePath("ondulet.html");
    }

    QWidget window;
    QWidget box{&window};
    tambrel::browser::WebBrowser browser{&box};
};
