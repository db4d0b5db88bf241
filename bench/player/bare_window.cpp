// The baseline for the player's benchmark: a bare Qt window of the player's
// size, shown and left alone.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(456, 176);
    window.show();
    return QApplication::exec();
}
