// The reference for the player's launch and exit: a Qt window of the
// player's size with the same kinds of parts (a menu bar whose File menu has
// About and Exit, one label, one button with a picture), shown and left
// alone. File, Exit quits. It runs with the player's Qt platform settings.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform_settings.h"

namespace {

// A small picture of its own, decoded by Qt itself as the player's is.
const char* const kPicture[] = {
    "8 8 2 1",  "k c #000000", ". c #C0C0C0", "........", "..kkkkk.", "..k...k.",
    "..k...k.", "kkk.kkk.",    "kkk.kkk.",    "........", "........",
};

}  // namespace

int main(int argc, char** argv) {
    usePlayerPlatformSettings();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference"));
    auto* layout = new QVBoxLayout(&window);
    auto* menuBar = new QMenuBar(&window);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("About"));
    QObject::connect(file->addAction(QStringLiteral("Exit")), &QAction::triggered, &app,
                     &QApplication::quit);
    layout->setMenuBar(menuBar);
    layout->addWidget(new QLabel(QStringLiteral("A song title")));
    auto* button = new QToolButton;
    button->setIcon(QPixmap(kPicture));
    layout->addWidget(button);
    window.resize(456, 176);
    window.show();
    return QApplication::exec();
}
