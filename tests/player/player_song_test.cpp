// Choosing a song: the Open dialog's settings, the title and the device, and
// the warning when no file is given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <formsrt/forms/label.h>
#include <formsrt/forms/textbox.h>
#include <tambrel/dialogs/commondialog.h>
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::media::DeviceMode;

namespace {

// The name is appended to the folder held in TAMBREL_BIN_DIR; with that variable unset the result
// is a path at the root, such as "/tone440.wav", so these tests need it set.
QString sample(const char* name) {
    return qEnvironmentVariable("TAMBREL_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// Linux lists every file mapped into the process, by path, in /proc/self/maps, and this is a plain
// substring search of that text. The leading slash in the callers' names pins the match to the
// start of a file name, and whatever follows ".so", such as a version number, still matches. A map
// that cannot be opened counts as not mapped.
bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// First in this program: the window starts without the sound libraries and
// what they bring; the first file opened loads the decoder, and sets the
// output's library, with the sound servers' clients it brings, up behind
// it, so that the first Play finds it ready.
TEST(PlayerSong, TheSoundLibrariesComeWithTheFirstFileOpened) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    // These two checks hold only while nothing earlier in the process has loaded the libraries, so
    // a test that opens a song must not be put ahead of this one.
    EXPECT_FALSE(mapped("/libsndfile.so"));
    EXPECT_FALSE(mapped("/libSDL2-2.0.so"));
    ASSERT_TRUE(chooseSong(p.form, sample("Major Chord.wav")).shown);
    EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
    EXPECT_TRUE(mapped("/libsndfile.so"));
    // The decoder is checked at once, because opening the file needs it; the output's library
    // arrives behind the open, so it has to be waited for.
    EXPECT_TRUE(waitUntil([] { return mapped("/libSDL2-2.0.so"); }));
    QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return p.form.ui.MMControl1->mode() == DeviceMode::Playing; }));
    EXPECT_TRUE(mapped("/libSDL2-2.0.so"));
}

TEST(PlayerSong, ChoosingAFileShowsItsTitleAndOpensIt) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    const QString path = sample("Major Chord.wav");
    // The dialog also accepts names that do not exist, so a missing sample would otherwise only
    // show up further down as a device that did not open.
    ASSERT_TRUE(QFile::exists(path));
    const DialogSeen seen = chooseSong(p.form, path);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, QDir(formsrt::App::path()).absolutePath());
    ASSERT_EQ(seen.filters.size(), 1);  // the one file type
    EXPECT_TRUE(seen.filters[0].startsWith("WaveAudio (*.wav)")) << seen.filters[0].toStdString();
    EXPECT_EQ(seen.mode, QFileDialog::AnyFile);  // a typed name need not exist
    EXPECT_EQ(p.form.ui.cdlCommon->flags(), 0x280200);
    EXPECT_EQ(p.form.ui.cdlCommon->maxFileSize(), 3000);
    // A bar parts the description from its pattern, and the closing bar adds no second entry: the
    // dialog above listed one filter.
    EXPECT_EQ(p.form.ui.cdlCommon->filter(), "WaveAudio (*.wav)|*.wav|");

    EXPECT_EQ(p.form.SongPath, path);
    EXPECT_EQ(p.form.ui.txtGetWaveFile->text(), path);
    EXPECT_EQ(p.form.SongTitle, "Major Chord");
    EXPECT_EQ(p.form.ui.lblTitle->caption(), "Major Chord");
    EXPECT_EQ(p.form.ui.MMControl1->fileName(), path);
    EXPECT_EQ(p.form.ui.MMControl1->deviceType(), "WaveAudio");
    // Lower-cased so that the check does not depend on the case in which the command was set.
    EXPECT_EQ(p.form.ui.MMControl1->command().toLower(), "open");
    EXPECT_FALSE(p.form.ui.MMControl1->notify());
    EXPECT_TRUE(p.form.ui.MMControl1->wait());
    EXPECT_FALSE(p.form.ui.MMControl1->shareable());
    EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
    EXPECT_EQ(p.form.ui.MMControl1->length(), 30000);
    EXPECT_FALSE(p.form.ui.txtGetWaveFile->visible());
}

// The title is the name less its last four characters, whatever they are;
// the device's own stream name drops only a ".wav".
TEST(PlayerSong, TheSoundStreamIsNamedByTheSongsTitle) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QTemporaryDir dir;
    // The ending is deliberately not ".wav": the title drops four characters and gives "Evening
    // Song", while the device's own naming would keep "Evening Song.snd". Only a stream named from
    // the title can match the last check.
    const QString path = dir.path() + "/Evening Song.snd";
    ASSERT_TRUE(QFile::copy(sample("Major Chord.wav"), path));
    ASSERT_TRUE(chooseSong(p.form, path).shown);
    ASSERT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
    EXPECT_EQ(p.form.SongTitle, "Evening Song");
    EXPECT_EQ(p.form.ui.MMControl1->device().streamName(), "Evening Song");
}

TEST(PlayerSong, TypedNameOfAMissingFileIsTakenAsChosen) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QTemporaryDir dir;
    const QString path = dir.path() + "/not there.wav";
    MessageWatch messages;  // the bar says nothing on open; the player neither
    ASSERT_TRUE(chooseSong(p.form, path).shown);
    EXPECT_EQ(p.form.ui.lblTitle->caption(), "not there");
    // The name stays on the control although the open failed; the failure shows only in the mode
    // and the error number, not in a message.
    EXPECT_EQ(p.form.ui.MMControl1->fileName(), path);
    EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::NotOpen);
    EXPECT_NE(p.form.ui.MMControl1->error(), 0);
    EXPECT_TRUE(messages.seen().empty());
}

TEST(PlayerSong, CancellingWarnsAndKeepsTitleAndDevice) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    const QString path = sample("tone440.wav");
    // A first song is opened so that there is a title and an open device for the cancelled choice
    // to leave alone.
    ASSERT_TRUE(chooseSong(p.form, path).shown);
    // Created after the first choice, so the count below covers the cancelled one alone.
    MessageWatch messages;
    ASSERT_TRUE(chooseSong(p.form, QString()).shown);
    ASSERT_EQ(messages.seen().size(), 1u);
    EXPECT_EQ(messages.seen()[0].text, "You Must Select a File to Play");
    EXPECT_EQ(messages.seen()[0].title, "Tambrel");
    EXPECT_EQ(messages.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages.seen()[0].buttons, QMessageBox::Ok);
    // The path and the text box are emptied while the title, the caption and the control's file
    // name still belong to the first song, so after a cancel SongPath and the device no longer
    // agree.
    EXPECT_TRUE(p.form.SongPath.isEmpty());
    EXPECT_TRUE(p.form.ui.txtGetWaveFile->text().isEmpty());
    EXPECT_EQ(p.form.SongTitle, "tone440");
    EXPECT_EQ(p.form.ui.lblTitle->caption(), "tone440");
    EXPECT_EQ(p.form.ui.MMControl1->fileName(), path);
    EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::Stopped);
}

TEST(PlayerSong, ANameThatLooksLikeMarkupIsShownAsWritten) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QTemporaryDir dir;
    // The tags are left unclosed because a closing tag needs a slash, which cannot stand in a file
    // name.
    const QString title = QStringLiteral("<h1>HUGE<font color=red>red");
    const QString path = dir.filePath(title + ".wav");
    {
        // The inner block closes the file, and so writes out its text, before the player opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("only words, no sound");
    }
    ASSERT_TRUE(chooseSong(p.form, path).shown);
    EXPECT_EQ(p.form.ui.lblTitle->caption(), title);
    MessageWatch messages;
    QTest::mouseClick(barButton(p.form, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    const struct {
        const char* where;
        QString shown;
    } texts[] = {
        {"the bar's message", messages.seen()[0].shown},
        {"the bar's tool tip", asShown(p.form.ui.MMControl1->toolTip())},
        {"the Play button's tool tip", asShown(barButton(p.form, "playButton")->toolTip())},
    };
    // Text taken as markup would lose its tags when shown, and the full path would no longer be
    // found in it.
    for (const auto& t : texts)
        EXPECT_TRUE(t.shown.contains(path)) << t.where << ": " << t.shown.toStdString();
}

TEST(PlayerSong, APathOverTheDialogsLimitIsRefusedWithTheReason) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QTemporaryDir dir;
    QString folder = dir.path();
    // Each pass adds 201 characters, a slash and a 200-character folder name, which keeps every
    // name under the usual limit of 255. From a 20-character start, 14 passes give 2834 and the
    // 15th gives 3035, where the loop ends.
    while (folder.size() < 3000)
        folder += QLatin1Char('/') + QString(200, QLatin1Char('f'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/song.wav";
    // The file exists and holds sound, so its length is the only ground for refusing the name.
    ASSERT_TRUE(writeSilence(path, 100));
    MessageWatch messages;
    ASSERT_TRUE(chooseSong(p.form, path).shown);
    // The refusal comes first; the refused name then counts as no file chosen, which brings the
    // usual warning second.
    ASSERT_TRUE(waitUntil([&] { return messages.seen().size() == 2; }));
    EXPECT_TRUE(messages.seen()[0].shown.contains("longer than the maximum length"))
        << messages.seen()[0].shown.toStdString();
    EXPECT_TRUE(messages.seen()[0].shown.contains("3000"))
        << messages.seen()[0].shown.toStdString();
    EXPECT_EQ(messages.seen()[1].text, "You Must Select a File to Play");
    EXPECT_TRUE(p.form.SongPath.isEmpty());
    EXPECT_EQ(p.form.ui.MMControl1->mode(), DeviceMode::NotOpen);
}

TEST(PlayerSong, PlayWithNoFileWarnsAndChangesNothing) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    auto& f = p.form;
    // The tuple holds copies, so the values taken before the click cannot change with the form.
    // lblScroll1 may be null, which counts as not visible.
    const auto snapshot = [&] {
        return std::tuple(f.ui.lblTitle->caption(), f.ui.lblTitle->visible(),
                          f.ui.lblTimeRun->caption(), f.ui.lblSongsDuration->caption(),
                          f.ui.Picture1->visible(),
                          f.ui.lblScroll1 ? f.ui.lblScroll1->control()->visible() : false,
                          f.ui.hsbPosition->value(), f.ui.MMControl1->updateInterval(), f.PicPath);
    };
    const auto before = snapshot();
    MessageWatch messages;
    QTest::mouseClick(barButton(f, "playButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    // Lets events still queued run, so that a second message or a late change to the form is
    // caught by the checks below.
    formsrt::doEvents();
    ASSERT_EQ(messages.seen().size(), 1u);
    EXPECT_EQ(messages.seen()[0].text, "You Must Select a File to Play");
    EXPECT_EQ(messages.seen()[0].title, "Tambrel");
    EXPECT_EQ(messages.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
