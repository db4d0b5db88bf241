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
            if (!info.isDir() && !info.absoluteDir().exists()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    tr("The folder %1 does not exist.\nCheck the path.").arg(info.absolutePath()));
                return;
            }
        }
    }
    QFileDialog::accept();
}

}  // namespace tambrel::dialogs
