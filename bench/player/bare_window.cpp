// The baseline for the player's benchmark: a bare Qt window of the player's
// size, shown and left alone, with the player's Qt platform settings.
#include <QApplication>
#include <QWidget>

#include "platform_settings.h"

int main(int argc, char** argv) {
    usePlayerPlatformSettings();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(456, 176);
    window.show();
    return QApplication::exec();
}
