#pragma once
// Answers modal dialogs from inside the test, as a user would: a timer looks
// for the next one of a kind once its modal loop runs and hands it to the
// answer.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <type_traits>

namespace tambrel::test {

template <typename Dialog>
class ModalAnswer {
    static_assert(std::is_base_of_v<QDialog, Dialog>);

public:
    explicit ModalAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++count_;
                answer_(*dialog);
                // An answer that failed part-way must not leave the test
                // waiting on an open dialog.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        timer_.start(20);
    }
    // Watches for further ones after the first.
    void rearm() { timer_.start(20); }
    // How many were answered, and whether any was.
    int count() const { return count_; }
    bool seen() const { return count_ > 0; }

private:
    std::function<void(Dialog&)> answer_;
    QTimer timer_;
    int count_ = 0;
};

// Puts `name` into the dialog's name box, as the user would type it. (The
// dialog's selectFile() leaves the box alone while it has the focus.)
inline bool typeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit == nullptr)
        return false;
    edit->setText(name);
    return true;
}

}  // namespace tambrel::test
