// The modal message box, answered from inside the test.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include <formsrt/core/error.h>
#include <formsrt/forms/messagebox.h>
#include "modal_answer.h"

using namespace formsrt;
using tambrel::test::ModalAnswer;

namespace {

// Runs the message box through its styles and checks what the user would see and what the call
// returns. Each BoxCase pairs a style with the expected button count and icon, the button to press
// and the result. Because show() blocks until the box is answered, the answering callback is set
// up first and runs inside the box's own loop.
struct BoxCase {
    int style;
    int buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;  // NoButton: close the box instead
    int result;
};

// Stateless; it passes one BoxCase to each run.
class MessageBoxAnswer : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxAnswer, ShowsTheStyleAndReturnsTheButtonChosen) {
    const BoxCase& c = GetParam();
    // The answer comes from inside the box's own modal loop.
    const ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        EXPECT_EQ(box.text(), "You Must Select a File to Play");
        EXPECT_EQ(box.windowTitle(), "Tambrel");
        EXPECT_EQ(box.icon(), c.icon);
        EXPECT_EQ(box.buttons().size(), c.buttons);
        // Closing without a button must still give a result: Cancel where the box has that button,
        // OK where OK is the only one.
        if (c.press == QMessageBox::NoButton)
            box.reject();
        else
            box.button(c.press)->click();
    });
    const int result = MsgBox::show("You Must Select a File to Play", c.style, "Tambrel");
    // If the callback never ran, none of its checks did either, so this has to be tested on its
    // own.
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(result, c.result);
}

// A style is the sum of a button set and an icon; with an icon alone the box has just OK.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxAnswer,
    testing::Values(
        BoxCase{MsgBox::Exclamation, 1, QMessageBox::Warning, QMessageBox::Ok, MsgBox::OK},
        BoxCase{MsgBox::YesNo + MsgBox::Question, 2, QMessageBox::Question, QMessageBox::No,
                MsgBox::No},
        BoxCase{MsgBox::YesNoCancel + MsgBox::Critical, 3, QMessageBox::Critical,
                QMessageBox::NoButton, MsgBox::Cancel},
        BoxCase{MsgBox::RetryCancel + MsgBox::Information, 2, QMessageBox::Information,
                QMessageBox::Retry, MsgBox::Retry},
        BoxCase{MsgBox::OKOnly, 1, QMessageBox::NoIcon, QMessageBox::NoButton, MsgBox::OK}));

TEST(MessageBox, AnUnknownStyleIsAnInvalidProcedureCall) {
    // No answer is prepared here, so the error must come before a box opens; an accepted style
    // would wait in its modal loop.
    for (int style : {6, 80, 768, 4096, -1}) {
        try {
            MsgBox::show("text", style);
            ADD_FAILURE() << "style " << style << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 5) << style;
        }
    }
}

}  // namespace
