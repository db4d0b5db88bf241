// Files dropped on the main window: a local file is taken as a choice in the
// Open dialog and played; of several, the first; a folder, a link to another
// machine or a drag that names no file is refused and changes nothing; a
// file that cannot play gets the bar's message naming it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <formsrt/forms/label.h>
#include <formsrt/forms/textbox.h>
#include "filedrop.h"
#include <tambrel/media/mmcontrol.h>
#include <tambrel/media/wavedevice.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;

namespace {

const QString kSongs = qEnvironmentVariable("TAMBREL_BIN_DIR");

class Drop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.shown()); }

    // Drags `urls` over the middle of the window and drops them there, as
    // the window system delivers a drag; whether the window took the drag.
    bool drop(const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        QWidget* window = p.form.window();
        const QPoint middle = window->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        formsrt::doEvents();
        EXPECT_EQ(move.isAccepted(), enter.isAccepted());
        EXPECT_EQ(dropped.isAccepted(), enter.isAccepted());
        return enter.isAccepted();
    }

    PlayerWindow p;
};

TEST_F(Drop, AFileIsChosenAndPlayedTheFirstOfSeveral) {
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        const QString song = kSongs + (count == 1 ? "/Major Chord.wav" : "/fifths.wav");
        QList<QUrl> urls{QUrl::fromLocalFile(song)};
        for (int i = 1; i < count; ++i)
            urls << QUrl::fromLocalFile(kSongs + "/tone440.wav");
        ASSERT_TRUE(drop(urls));
        EXPECT_EQ(p.form.SongPath, song);
        EXPECT_EQ(p.form.ui.txtGetWaveFile->text(), song);
        EXPECT_EQ(p.form.ui.lblTitle->caption(), QFileInfo(song).completeBaseName());
        EXPECT_EQ(p.form.ui.MMControl1->fileName(), song);
        EXPECT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
        EXPECT_TRUE(p.form.ui.lblScroll1->control()->widget()->isVisible()) << "no play reaction";
    }
}

TEST_F(Drop, FoldersOtherMachinesAndTextAreRefusedAndChangeNothing) {
    QTemporaryDir dir;
    struct Refused {
        const char* what;
        QList<QUrl> urls;
        QString text;
    };
    const Refused cases[] = {
        {"a folder", {QUrl::fromLocalFile(dir.path())}, {}},
        {"a folder first",
         {QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(kSongs + "/fifths.wav")},
         {}},
        {"a web address", {QUrl("https://example.org/song.wav")}, {}},
        {"another machine", {QUrl("sftp://host/music/song.wav")}, {}},
        {"text only", {}, kSongs + "/fifths.wav"},
    };
    for (const Refused& c : cases) {
        EXPECT_FALSE(drop(c.urls, c.text)) << c.what;
        EXPECT_TRUE(p.form.SongPath.isEmpty()) << c.what;
        EXPECT_TRUE(p.form.ui.txtGetWaveFile->text().isEmpty()) << c.what;
        EXPECT_EQ(p.form.ui.lblTitle->caption(), "Use Button on Right to make selection") << c.what;
        EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::NotOpen) << c.what;
    }
}

TEST_F(Drop, AFileThatCannotPlayGetsTheBarsMessageNamingIt) {
    QTemporaryDir dir;
    const QString notSound = dir.filePath("notes.wav");
    QFile file(notSound);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound file");
    file.close();
    MessageWatch messages;
    ASSERT_TRUE(drop({QUrl::fromLocalFile(notSound)}));
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    EXPECT_TRUE(messages.seen().front().shown.contains(notSound))
        << messages.seen().front().shown.toStdString();
    EXPECT_EQ(p.form.SongPath, notSound);
    EXPECT_NE(p.form.ui.MMControl1->mode(), DeviceMode::Playing);
}

}  // namespace
