#pragma once

#include <QFileDialog>

namespace tambrel::dialogs {

// The Open dialog as the user sees it. QFileDialog's AnyFile mode takes any
// typed name, even in a folder that does not exist; this one can refuse such
// a name and stay open, as the path-must-exist flag asks.
class OpenDialog : public QFileDialog {
    Q_OBJECT

public:
    OpenDialog(QWidget* parent, bool pathMustExist);

    void accept() override;

private:
    bool pathMustExist_;
};

// A modal warning over parent whose text is shown as written: a file name
// from outside is never rendered as markup.
void showWarning(QWidget* parent, const QString& title, const QString& text);

}  // namespace tambrel::dialogs
