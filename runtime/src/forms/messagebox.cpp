/*
 * Shows a modal message box described by one packed style number and returns the number of the
 * button chosen. The style is split into button set, icon and default button and checked before
 * anything is shown, so a bad style raises even while the program is ending. One table row then
 * supplies the buttons to show, the default, the Escape answer and the translation from Qt's
 * button to the result.
 */
#include <formsrt/forms/messagebox.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include <formsrt/core/error.h>
#include <formsrt/forms/app.h>

namespace formsrt {

namespace {
using Button = std::pair<QMessageBox::StandardButton, int>;

// Indexes the table unchecked, so the caller must have limited the set to 0 to 5. Order within a
// row matters: the default index counts along it, and its first button answers Escape where there
// is no Cancel.
const std::vector<Button>& buttonsOf(int set) {
    static const std::vector<Button> sets[] = {
        {{QMessageBox::Ok, MsgBox::OK}},
        {{QMessageBox::Ok, MsgBox::OK}, {QMessageBox::Cancel, MsgBox::Cancel}},
        {{QMessageBox::Abort, MsgBox::Abort},
         {QMessageBox::Retry, MsgBox::Retry},
         {QMessageBox::Ignore, MsgBox::Ignore}},
        {{QMessageBox::Yes, MsgBox::Yes},
         {QMessageBox::No, MsgBox::No},
         {QMessageBox::Cancel, MsgBox::Cancel}},
        {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}},
        {{QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Cancel, MsgBox::Cancel}},
    };
    return sets[set];
}

QMessageBox::Icon iconOf(int icon) {
    switch (icon) {
        case MsgBox::Critical:
            return QMessageBox::Critical;
        case MsgBox::Question:
            return QMessageBox::Question;
        case MsgBox::Exclamation:
            return QMessageBox::Warning;
        case MsgBox::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
}  // namespace

int MsgBox::show(const QString& prompt, int style, const QString& title) {
    // For example, 0x124 gives set 4 (Yes, No), icon bits 0x20 and default index 1, which is No.
    const int set = style & 0x0F;
    const int icon = style & 0xF0;
    const int defaultIndex = (style & 0xF00) >> 8;
    if (style < 0 || (style & ~0xFFF) || set > RetryCancel || icon > Information ||
        defaultIndex > 2)
        raise(ErrorNumber::InvalidProcedureCall);
    const auto& buttons = buttonsOf(set);
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const Button& b) {
        return b.first == QMessageBox::Cancel;
    });
    // A program ending from outside asks nobody: the answer is Escape's.
    if (App::isEnding())
        return hasCancel ? Cancel : buttons.front().second;

    QMessageBox box(iconOf(icon), title.isEmpty() ? App::title() : title, prompt,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // Left to guess, Qt would render a prompt that looks like markup as rich text.
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons standard;
    for (const auto& [b, result] : buttons)
        standard |= b;
    box.setStandardButtons(standard);
    // Index 2 passes the check above even for a set of one or two buttons; no default is then set
    // here and Qt picks one.
    if (static_cast<std::size_t>(defaultIndex) < buttons.size())
        box.setDefaultButton(buttons[static_cast<std::size_t>(defaultIndex)].first);
    box.setEscapeButton(hasCancel ? QMessageBox::Cancel : buttons.front().first);
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [b, result] : buttons) {
        if (b == chosen)
            return result;
    }
    return hasCancel ? Cancel : buttons.front().second;
}

}  // namespace formsrt
