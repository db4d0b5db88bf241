#pragma once
// Answers the next modal dialog from inside the test, as a user would: a timer
// looks for it once the modal loop runs and hands it to `answer`.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>

template <typename Dialog>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer_.stop();
                seen_ = true;
                answer_(*dialog);
                // An answer that failed part-way must not leave the test
                // waiting on an open dialog.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        timer_.start(20);
    }

    // Whether a dialog of that kind was shown and answered.
    bool seen() const { return seen_; }

private:
    std::function<void(Dialog&)> answer_;
    QTimer timer_;
    bool seen_ = false;
};

// Puts `name` into the dialog's name box, as the user would type it. (The
// dialog's selectFile() leaves the box alone while it has the focus.)
inline bool typeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr)
        return false;
    edit->setText(name);
    return true;
}
