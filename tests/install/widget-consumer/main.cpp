// Places one scroller in a layout by hand and one through a .ui form, and
// prints what each holds.
#include <QApplication>
#include <QTextStream>
#include <QVBoxLayout>

#include <zykScroller/scrollerwidget.h>
#include "ui_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    Ui::Window form;
    form.setupUi(&window);

    auto* byHand = new zyk::ScrollerWidget(&window);
    byHand->setText(QStringLiteral("By hand"));
    byHand->setScrolling(true);
    form.layout->addWidget(byHand);
    window.show();

    QTextStream out(stdout);
    if (!byHand->isLoaded()) {
        out << "not loaded: " << byHand->loadError() << "\n";
        return 1;
    }
    out << byHand->text() << " " << byHand->isScrolling() << " " << form.layout->count() << "\n"
        << form.fromForm->text() << " " << form.fromForm->scrollType() << "\n";
    return 0;
}
