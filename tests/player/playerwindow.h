#pragma once
// What the player-window tests share: the window shown as the program shows
// it, a way to answer the next modal dialog as a user would, and waiting on
// a condition with a generous limit.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include "frmAboutTambrel.h"
#include "frmTambrelMM.h"
#include "modal_answer.h"
#include "wav_file.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tambrel::test {

// Lets events run until `done` holds or `seconds` have passed.
inline bool waitUntil(const std::function<bool()>& done, int seconds = 20) {
    return QTest::qWaitFor(done, seconds * 1000);
}

// The About window and the main window, shown as main() shows them.
struct PlayerWindow {
    frmAboutTambrel about;
    frmTambrelMM form{about};

    PlayerWindow() { form.show(); }
    ~PlayerWindow() {
        about.hide();
        form.hide();
    }
    bool shown() {
        return waitUntil([this] { return form.window()->isVisible(); });
    }
};

}  // namespace tambrel::test

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <formsrt/forms/commandbutton.h>
#include <tambrel/media/mmcontrol.h>

namespace tambrel::test {

// What a user reads of a text that Qt shows in a label or a tool tip of the
// given format: markup in it is rendered, unless the format is plain.
inline QString asShown(const QString& text, Qt::TextFormat format = Qt::AutoText) {
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    QTextDocument document;
    if (rich)
        document.setHtml(text);
    else
        document.setPlainText(text);
    return document.toPlainText();
}

// The next message box: its text (as set and as the user reads it), title
// and icon, answered with OK.
struct SeenMessage {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString shown;
};
class MessageWatch {
public:
    MessageWatch()
        : answer_([this](QMessageBox& box) {
              seen_.push_back({box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
                               asShown(box.text(), box.textFormat())});
              box.accept();
              answer_.rearm();
          }) {}
    const std::vector<SeenMessage>& seen() const { return seen_; }

private:
    std::vector<SeenMessage> seen_;
    ModalAnswer<QMessageBox> answer_;
};

// Presses the picture button, with the mouse unless `press` is given, and
// types `name` into the Open dialog (empty: cancels it). Gives the folder
// and filters the dialog opened with.
struct DialogSeen {
    bool shown = false;
    QString folder;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};
inline DialogSeen chooseSong(frmTambrelMM& form, const QString& name,
                             const std::function<void()>& press = {}) {
    DialogSeen seen;
    ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        seen.shown = true;
        seen.folder = dialog.directory().absolutePath();
        seen.filters = dialog.nameFilters();
        seen.mode = dialog.fileMode();
        if (name.isEmpty()) {
            dialog.reject();
            return;
        }
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog.isVisible())
            dialog.reject();
    });
    if (press)
        press();
    else
        QTest::mouseClick(form.ui.cmdDeviceWave->widget(), Qt::LeftButton);
    return seen;
}

inline QToolButton* barButton(frmTambrelMM& form, const char* name) {
    return form.ui.MMControl1->findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace tambrel::test
