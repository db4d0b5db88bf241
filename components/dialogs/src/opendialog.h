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

}  // namespace tambrel::dialogs
