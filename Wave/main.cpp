// TambrelMM: loads and shows the main window; the program ends when its last
// window has closed, which may be the About window after the main one.
#include <QApplication>

#include "frmAboutTambrel.h"
#include "frmTambrelMM.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The forms end the program when the last of them unloads; a message box
    // closing before the main window shows must not.
    QApplication::setQuitOnLastWindowClosed(false);
    tambrel::frmAboutTambrel about;
    tambrel::frmTambrelMM main(about);
    main.show();
    return QApplication::exec();
}
