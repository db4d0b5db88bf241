/*
 * Checks the folder of the chosen name before the dialog may close, and shows warnings in a box
 * that blocks until it is dismissed.
 */
#include "opendialog.h"

#include <QFileInfo>
#include <QMessageBox>

namespace tambrel::dialogs {

OpenDialog::OpenDialog(QWidget* parent, bool pathMustExist)
    : QFileDialog(parent), pathMustExist_(pathMustExist) {}

void OpenDialog::accept() {
    if (pathMustExist_) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            // Only the first selected name is checked, and one that is itself an existing folder
            // passes.
            if (!info.isDir() && !info.absoluteDir().exists()) {
                showWarning(
                    this, windowTitle(),
                    tr("The folder %1 does not exist.\nCheck the path.").arg(info.absolutePath()));
                // Leaving without the base accept() keeps the dialog open, so the name can be
                // corrected.
                return;
            }
        }
    }
    QFileDialog::accept();
}

void showWarning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tambrel::dialogs
