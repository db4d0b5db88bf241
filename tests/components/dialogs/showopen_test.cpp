#include <tambrel/dialogs/commondialog.h>
#include "modal_answer.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <vector>

using tambrel::dialogs::CommonDialog;
using tambrel::dialogs::DialogError;
using tambrel::test::ModalAnswer;
using tambrel::test::typeFileName;

namespace {

// The settings the player gives before every Open.
constexpr std::int32_t kPlayerFlags =
    CommonDialog::AllowMultiSelect | CommonDialog::Explorer | CommonDialog::LongNames;

class ShowOpenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"song.wav", "My Song.wav", "other.wav", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        dialog.setInitDir(folder.path());
        dialog.setFilter("WaveAudio (*.wav)|*.wav|");
        dialog.setFlags(kPlayerFlags);
        dialog.setMaxFileSize(3000);
    }

    QTemporaryDir folder;
    CommonDialog dialog;
};

TEST_F(ShowOpenTest, SettingsAreInForceWhenShown) {
    dialog.setDialogTitle("Choose a song");
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(d.windowTitle(), "Choose a song");
        EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        auto* types = d.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 1);
        EXPECT_EQ(types->itemText(0), "WaveAudio (*.wav)");
        EXPECT_EQ(d.nameFilters(), QStringList{"WaveAudio (*.wav) (*.wav)"});
        d.reject();
    });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    EXPECT_TRUE(answer.seen());
}

TEST_F(ShowOpenTest, ChosenFileIsTheFileName) {
    const QString path = folder.filePath("My Song.wav");
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        ASSERT_TRUE(typeFileName(d, path));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(dialog.fileName(), path);
    EXPECT_EQ(dialog.fileNames(), QStringList{path});
    EXPECT_EQ(dialog.error(), DialogError::None);
}

TEST_F(ShowOpenTest, TypedNameOfAMissingFileIsTakenInTheInitialFolder) {
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        ASSERT_TRUE(typeFileName(d, "not yet recorded.wav"));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(dialog.fileName(), folder.filePath("not yet recorded.wav"));
    EXPECT_FALSE(QFile::exists(dialog.fileName()));
}

TEST_F(ShowOpenTest, CancelLeavesTheNameEmpty) {
    ModalAnswer<QFileDialog> choose([&](QFileDialog& d) {
        ASSERT_TRUE(typeFileName(d, folder.filePath("song.wav")));
        static_cast<QDialog&>(d).accept();
    });
    dialog.showOpen();
    ASSERT_EQ(dialog.fileName(), folder.filePath("song.wav"));

    ModalAnswer<QFileDialog> cancel([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    ASSERT_TRUE(cancel.seen());
    EXPECT_TRUE(dialog.fileName().isEmpty());
    EXPECT_TRUE(dialog.fileNames().isEmpty());
}

TEST_F(ShowOpenTest, SeveralExistingFilesGiveTheFirstAsFileName) {
    dialog.setFlags(kPlayerFlags | CommonDialog::FileMustExist);
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        ASSERT_TRUE(typeFileName(d, "\"other.wav\" \"song.wav\""));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(dialog.fileNames(),
              (QStringList{folder.filePath("other.wav"), folder.filePath("song.wav")}));
    EXPECT_EQ(dialog.fileName(), folder.filePath("other.wav"));
}

TEST_F(ShowOpenTest, PathMustExistRefusesANameInAMissingFolder) {
    dialog.setFlags(kPlayerFlags | CommonDialog::PathMustExist);
    QString warning;
    Qt::TextFormat warningFormat = Qt::AutoText;
    bool stillOpen = false;
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        // The refusal is a modal message over the dialog; answer it too.
        ModalAnswer<QMessageBox> refusal([&](QMessageBox& box) {
            warning = box.text();
            warningFormat = box.textFormat();
            box.accept();
        });
        // A folder name that looks like markup is shown as written.
        ASSERT_TRUE(typeFileName(d, folder.filePath("<h1>gone/song.wav")));
        static_cast<QDialog&>(d).accept();
        stillOpen = refusal.seen() && d.isVisible();
        ASSERT_TRUE(typeFileName(d, "new song.wav"));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(dialog.showOpen(), DialogError::None);
    ASSERT_TRUE(answer.seen());
    EXPECT_TRUE(warning.contains(folder.filePath("<h1>gone"))) << warning.toStdString();
    EXPECT_EQ(warningFormat, Qt::PlainText);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.fileName(), folder.filePath("new song.wav"));
}

// A new icon is a new entry in Qt's pixmap cache, kept for as long as the
// cache has room: each Open must show the icons of the ones before.
TEST_F(ShowOpenTest, EveryOpenShowsTheSameIcons) {
    const QFileInfo kinds[] = {QFileInfo(folder.filePath("song.wav")), QFileInfo(folder.path())};
    std::vector<qint64> first;
    ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
        ASSERT_NE(d.iconProvider(), nullptr);
        std::vector<qint64> keys;
        for (const QFileInfo& kind : kinds) {
            const QIcon icon = d.iconProvider()->icon(kind);
            ASSERT_FALSE(icon.isNull());
            keys.push_back(icon.cacheKey());
        }
        if (first.empty())
            first = keys;
        EXPECT_EQ(keys, first) << "Open number " << answer.count();
        d.reject();
    });
    for (int open = 0; open < 3; ++open) {
        answer.rearm();
        EXPECT_EQ(dialog.showOpen(), DialogError::None);
    }
    EXPECT_EQ(answer.count(), 3);
}

// What the dialog drew into the pixmap cache while it was open is of no use
// once it has closed, whether it was chosen from or cancelled.
TEST_F(ShowOpenTest, PixmapsCachedWhileOpenGoWhenItCloses) {
    const QString key = QStringLiteral("drawn while the dialog was open");
    for (const bool choose : {true, false}) {
        ModalAnswer<QFileDialog> answer([&](QFileDialog& d) {
            QPixmap drawn(16, 16);
            drawn.fill(Qt::red);
            ASSERT_TRUE(QPixmapCache::insert(key, drawn));
            if (choose) {
                ASSERT_TRUE(typeFileName(d, folder.filePath("song.wav")));
                static_cast<QDialog&>(d).accept();
            } else {
                d.reject();
            }
        });
        EXPECT_EQ(dialog.showOpen(), DialogError::None);
        ASSERT_TRUE(answer.seen());
        QPixmap kept;
        EXPECT_FALSE(QPixmapCache::find(key, &kept)) << (choose ? "chosen" : "cancelled");
    }
}

}  // namespace
