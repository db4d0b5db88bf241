/*
 * Checks that showOpen() holds the chosen path to the limit set with setMaxFileSize(), and refuses
 * settings it cannot use before the dialog shows. The fixture gives each test a fresh dialog and
 * folder. choose() plays the user: it arranges the answers, calls showOpen() and leaves what
 * appeared in shown, warning and warningFormat, which the tests read together with the dialog's
 * own error state.
 */
#include <tambrel/dialogs/commondialog.h>
#include "modal_answer.h"

#include <gtest/gtest.h>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

using tambrel::dialogs::CommonDialog;
using tambrel::dialogs::DialogError;
using tambrel::dialogs::dialogErrorText;
using tambrel::test::ModalAnswer;
using tambrel::test::typeFileName;

namespace {

class MaxFileSizeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        dialog.setInitDir(folder.path());
        dialog.setFilter("WaveAudio (*.wav)|*.wav|");
    }

    // Chooses `path` in the dialog and returns what showOpen() said; a
    // warning it shows is answered and kept.
    DialogError choose(const QString& path) {
        ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
            ASSERT_TRUE(typeFileName(d, path));
            // QFileDialog declares accept() protected, while in QDialog it is public; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(d).accept();
        });
        ModalAnswer<QMessageBox> refusal([&](QMessageBox& box) {
            warning = box.text();
            warningFormat = box.textFormat();
            box.accept();
        });
        const DialogError error = dialog.showOpen();
        shown = answer.seen();
        return error;
    }

    QTemporaryDir folder;
    CommonDialog dialog;
    bool shown = false;
    // choose() writes this only when a box appears and does not clear it, so empty means no
    // warning so far in the test.
    QString warning;
    Qt::TextFormat warningFormat = Qt::AutoText;
};

TEST_F(MaxFileSizeTest, NameOfExactlyTheMaximumIsTaken) {
    const QString path = folder.filePath("song.wav");
    dialog.setMaxFileSize(static_cast<std::int16_t>(path.size()));
    EXPECT_EQ(choose(path), DialogError::None);
    EXPECT_EQ(dialog.fileName(), path);
    EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
}

TEST_F(MaxFileSizeTest, LongerNameFailsAndIsNotCut) {
    const QString path = folder.filePath("song.wav");
    // The nearest value that must fail: a path of 20 characters gets a limit of 19.
    const auto limit = static_cast<std::int16_t>(path.size() - 1);
    dialog.setMaxFileSize(limit);
    EXPECT_EQ(choose(path), DialogError::NameTooLong);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialog.fileName().isEmpty());
    EXPECT_EQ(dialog.error(), DialogError::NameTooLong);
    const QString message = dialog.errorMessage();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(limit))) << message.toStdString();
    // The user is told why, as the dialog's own message, shown as written.
    EXPECT_TRUE(warning.startsWith(dialogErrorText(DialogError::NameTooLong)))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QString::number(limit))) << warning.toStdString();
    // With Qt::AutoText a path that looks like markup could be rendered as rich text.
    EXPECT_EQ(warningFormat, Qt::PlainText);
}

TEST_F(MaxFileSizeTest, BadSettingsFailWithoutShowingTheDialog) {
    struct Case {
        std::int16_t maxFileSize;
        const char* filter;
        DialogError error;
    };
    // The first two rows pair a valid filter with a bad size; the last has a usable size but a
    // description without patterns, so each error has one cause.
    for (const Case& c : {Case{0, "WaveAudio (*.wav)|*.wav|", DialogError::BadMaxFileSize},
                          Case{-1, "WaveAudio (*.wav)|*.wav|", DialogError::BadMaxFileSize},
                          Case{3000, "WaveAudio (*.wav)", DialogError::BadFilter}}) {
        dialog.setMaxFileSize(c.maxFileSize);
        dialog.setFilter(c.filter);
        dialog.setFileName("earlier.wav");
        EXPECT_EQ(choose(folder.filePath("song.wav")), c.error) << c.maxFileSize << c.filter;
        EXPECT_FALSE(shown);
        EXPECT_EQ(dialog.error(), c.error);
        EXPECT_FALSE(dialog.errorMessage().isEmpty());
    }
}

}  // namespace
