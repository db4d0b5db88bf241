// The player's command line: help and version, a file named on it opened and
// played as if chosen, and the bar's message naming a file that cannot be
// played; the names message boxes carry.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <formsrt/forms/label.h>
#include <formsrt/forms/messagebox.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/textbox.h>
#include <tambrel/media/wavedevice.h>
#include "commandline.h"
#include "identity.h"
#include "playerwindow.h"

using namespace tambrel::test;
using tambrel::CommandLine;
using tambrel::parseCommandLine;
using tambrel::media::DeviceMode;

namespace {

QString binDir() {
    return qEnvironmentVariable("TAMBREL_BIN_DIR");
}

class PlayerCommandLine : public ::testing::Test {
protected:
    void SetUp() override { tambrel::setApplicationIdentity(); }
};

struct ParseCase {
    QStringList arguments;  // after the program's name
    std::optional<int> exitStatus;
    QStringList inText;
    QString file;  // relative to the current folder; empty: none
    bool newInstance = false;
};

class CommandLineParse : public PlayerCommandLine, public testing::WithParamInterface<ParseCase> {};

TEST_P(CommandLineParse, GivesTheFileOrTheStatusAndText) {
    const ParseCase& c = GetParam();
    const CommandLine line = parseCommandLine(QStringList{"TambrelMM"} + c.arguments);
    EXPECT_EQ(line.exitStatus, c.exitStatus);
    for (const QString& part : c.inText)
        EXPECT_TRUE(line.text.contains(part)) << line.text.toStdString();
    EXPECT_EQ(line.file, c.file.isEmpty() ? QString() : QDir::current().absoluteFilePath(c.file));
    EXPECT_EQ(line.newInstance, c.newInstance);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineParse,
    testing::Values(ParseCase{{}, std::nullopt, {}, {}},
                    ParseCase{{"song.wav"}, std::nullopt, {}, "song.wav"},
                    ParseCase{{"/music/My Song.wav"}, std::nullopt, {}, "/music/My Song.wav"},
                    ParseCase{{"--", "--odd name.wav"}, std::nullopt, {}, "--odd name.wav"},
                    ParseCase{{"--new-instance", "song.wav"}, std::nullopt, {}, "song.wav", true},
                    ParseCase{{"--new-instance"}, std::nullopt, {}, {}, true},
                    ParseCase{
                        {"--help"}, 0, {"[options] [FILE]", "--version", "--new-instance"}, {}},
                    ParseCase{{"-h"}, 0, {"[FILE]"}, {}},
                    ParseCase{{"--version"}, 0, {"TambrelMM " TAMBREL_VERSION}, {}},
                    ParseCase{{"--loud"}, 2, {"loud", "[FILE]"}, {}},
                    ParseCase{{"--help-all"}, 2, {"help-all", "[FILE]"}, {}},
                    ParseCase{{"a.wav", "b.wav"}, 2, {"one file at most"}, {}}));

// The program itself: help and version go to the standard output and end
// it at once with status 0, a wrong line goes to the standard error with the
// usage and status 2, before any window, with no display to be had and with
// one; Qt's own options are left to Qt.
TEST_F(PlayerCommandLine, TheProgramAnswersItsCommandLineWithOrWithoutADisplay) {
    struct Run {
        QStringList arguments;
        int status;
        const char* says;  // on the standard output for 0, the error otherwise
    };
    const Run runs[] = {
        {{"--help"}, 0, "[FILE]"},
        {{"--version"}, 0, "TambrelMM " TAMBREL_VERSION},
        {{"--bogus"}, 2, "bogus"},
        {{"-bogus", "song.wav"}, 2, "[FILE]"},
        {{"-platform", "offscreen", "--version"}, 0, "TambrelMM " TAMBREL_VERSION},
        {{"-style=fusion", "--loud"}, 2, "loud"},
    };
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(QString::fromLatin1(name));
    QProcessEnvironment offscreen = noDisplay;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QProcessEnvironment& env : {noDisplay, offscreen}) {
        for (const Run& run : runs) {
            const std::string what = (env.contains("QT_QPA_PLATFORM") ? "offscreen: " : "none: ") +
                                     run.arguments.join(' ').toStdString();
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(binDir() + "/TambrelMM", run.arguments);
            ASSERT_TRUE(program.waitForFinished(60000)) << what;
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
            EXPECT_EQ(program.exitCode(), run.status) << what;
            const QString said = QString::fromLocal8Bit(
                run.status == 0 ? program.readAllStandardOutput() : program.readAllStandardError());
            EXPECT_TRUE(said.contains(QString::fromLatin1(run.says))) << what << said.toStdString();
        }
    }
}

TEST(ToolkitOptions, AreLeftOutOfTheLineJudgedBeforeTheDisplay) {
    struct Case {
        QStringList arguments;
        QStringList kept;
    };
    const Case cases[] = {
        {{"TambrelMM"}, {"TambrelMM"}},
        {{"TambrelMM", "-platform", "wayland", "a.wav"}, {"TambrelMM", "a.wav"}},
        {{"TambrelMM", "--platform", "xcb", "--bogus"}, {"TambrelMM", "--bogus"}},
        {{"TambrelMM", "-style=fusion", "-reverse", "-h"}, {"TambrelMM", "-h"}},
        {{"TambrelMM", "-stylesheet", "a.qss", "-display", ":1"}, {"TambrelMM"}},
        {{"TambrelMM", "--", "b.wav"}, {"TambrelMM", "--", "b.wav"}},
        {{"TambrelMM", "-platformer", "c.wav"}, {"TambrelMM", "-platformer", "c.wav"}},
        {{"TambrelMM", "reverse"}, {"TambrelMM", "reverse"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tambrel::withoutToolkitOptions(c.arguments), c.kept)
            << c.arguments.join(' ').toStdString();
}

// A file name whose bytes are no UTF-8 cannot be carried as a text and
// opened again by it: the program says so, naming it with the bytes shown,
// instead of opening a file of another name.
TEST_F(PlayerCommandLine, AFileNameThatIsNoTextInTheSystemsEncodingIsSaidSo) {
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(QString::fromLatin1(name));
    const struct {
        const char* octal;  // as printf writes the bytes
        const char* shown;
    } names[] = {{"\\377\\376\\200name.wav", "\\xFF\\xFE\\x80name.wav"},
                 {"caf\\351.wav", "caf\\xE9.wav"}};
    for (const auto& name : names) {
        QProcess program;
        program.setProcessEnvironment(noDisplay);
        // The bytes reach the program as they are, through the shell.
        program.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(QLatin1String(name.octal)),
             binDir() + "/TambrelMM"});
        ASSERT_TRUE(program.waitForFinished(60000)) << name.shown;
        EXPECT_EQ(program.exitCode(), 2) << name.shown;
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains(QLatin1String(name.shown))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String("cannot be represented"))) << err.toStdString();
    }
}

// Short of file descriptors or of room for threads, the program says so on
// the standard error and ends with status 1, before Qt can abort or wait for
// a thread that never starts.
TEST_F(PlayerCommandLine, AProgramShortOfResourcesSaysSoAndEnds) {
    struct Limit {
        int resource;
        rlim_t value;
        const char* says;
    };
    std::vector<Limit> limits{{RLIMIT_NOFILE, 12, "open no more files"}};
#if !defined(__SANITIZE_ADDRESS__)  // it reserves more address space than any bound
    limits.push_back({RLIMIT_AS, rlim_t{256} << 20, "start no more threads"});
#endif
    for (const Limit& limit : limits) {
        QProcess program;
        program.setChildProcessModifier([&limit] {
            const rlimit bound{limit.value, limit.value};
            setrlimit(limit.resource, &bound);
        });
        program.start(binDir() + "/TambrelMM", {});
        ASSERT_TRUE(program.waitForFinished(60000)) << limit.says;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << limit.says;
        EXPECT_EQ(program.exitCode(), 1) << limit.says;
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains(QLatin1String(limit.says))) << err.toStdString();
    }
}

TEST_F(PlayerCommandLine, AFileIsOpenedAndPlayedAsIfChosen) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    auto& f = p.form;
    const QString path = binDir() + "/Major Chord.wav";
    ASSERT_TRUE(QFile::exists(path));
    f.chooseAndPlay(path);
    EXPECT_EQ(f.SongPath, path);
    EXPECT_EQ(f.ui.txtGetWaveFile->text(), path);
    EXPECT_EQ(f.SongTitle, "Major Chord");
    EXPECT_EQ(f.ui.lblTitle->caption(), "Major Chord");
    EXPECT_EQ(f.ui.MMControl1->fileName(), path);
    EXPECT_EQ(f.ui.MMControl1->deviceType(), "WaveAudio");
    ASSERT_TRUE(waitUntil([&] { return f.ui.MMControl1->mode() == DeviceMode::Playing; }));
    // The play reaction ran.
    EXPECT_TRUE(f.ui.Picture1->widget()->isVisible());
    EXPECT_EQ(f.PicPath, formsrt::App::path() + "/ondulet.html");
    EXPECT_EQ(f.ui.lblSongsDuration->caption(), " Duration:  00:30");
    EXPECT_EQ(f.ui.MMControl1->updateInterval(), 50);
    EXPECT_FALSE(f.ui.lblTitle->widget()->isVisible());
    ASSERT_NE(f.ui.lblScroll1, nullptr);
    EXPECT_TRUE(f.ui.lblScroll1->control()->widget()->isVisible());
}

// A file that cannot be played gets the bar's message, naming it, under the
// program's display name; the window comes down to its title again.
TEST_F(PlayerCommandLine, AMissingFileGetsTheBarsMessageNamingIt) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QTemporaryDir dir;
    const QString path = dir.path() + "/not there.wav";
    MessageWatch messages;
    p.form.chooseAndPlay(path);
    ASSERT_TRUE(waitUntil([&] { return !messages.seen().empty(); }));
    formsrt::doEvents();
    ASSERT_EQ(messages.seen().size(), 1u);
    EXPECT_TRUE(messages.seen()[0].text.contains(path)) << messages.seen()[0].text.toStdString();
    EXPECT_TRUE(messages.seen()[0].text.contains("does not exist"));
    EXPECT_EQ(messages.seen()[0].title, "Tambrel");
    EXPECT_EQ(p.form.ui.lblTitle->caption(), "not there");
    EXPECT_TRUE(p.form.ui.lblTitle->widget()->isVisible());
    EXPECT_FALSE(p.form.ui.Picture1->widget()->isVisible());
}

// A message box given no title of its own carries the display name too.
TEST_F(PlayerCommandLine, AMessageBoxWithoutATitleIsTitledTambrel) {
    MessageWatch messages;
    formsrt::MsgBox::show(QStringLiteral("Text"));
    ASSERT_EQ(messages.seen().size(), 1u);
    EXPECT_EQ(messages.seen()[0].title, "Tambrel");
}

// What the device says of `path`, opened by a user who is not the super-user
// (who may enter every folder): the test drops to "nobody" in a child when
// it runs as root.
QString openFailureAsUser(const QString& path) {
    const auto open = [&] {
        tambrel::media::WaveDevice device;
        device.open(path);
        return device.errorText();
    };
    if (::geteuid() != 0)
        return open();
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        int status = 1;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const QByteArray text = open().toUtf8();
            status =
                ::write(fds[1], text.constData(), std::size_t(text.size())) == text.size() ? 0 : 1;
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(text)
                                                         : QStringLiteral("the child failed");
}

TEST_F(PlayerCommandLine, AFolderThatMayNotBeEnteredIsSaidSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    const QString locked = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked + "/inner"));
    const QString song = locked + "/inner/song.wav";
    ASSERT_TRUE(writeSilence(song, 100));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QString text = openFailureAsUser(song);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    EXPECT_TRUE(text.contains(song)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The folder \"%1\" may not be entered.").arg(locked)))
        << text.toStdString();
    EXPECT_FALSE(text.contains("does not exist")) << text.toStdString();
    // A file that is just not there is still missing.
    EXPECT_TRUE(openFailureAsUser(dir.path() + "/gone.wav").contains("does not exist"));
}

}  // namespace
