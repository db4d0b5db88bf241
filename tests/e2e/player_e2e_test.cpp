// The whole program on a virtual display, driven as a user drives it: the
// picture button, a name typed into the Open dialog, Play and Stop on the
// bar. Screenshots show the marquee moving, the elapsed time advancing and
// then holding after Stop; SDL's disk output shows the song's samples
// reaching the audio output, and Play after Stop going on from there. A song
// dragged onto the window from another program plays; a click in the
// position bar's trough moves the song there.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include "disk_output.h"
#include "pixels.h"
#include "soakprobe.h"

using tambrel::test::readDiskOutput;

namespace {

// The client area below the menu bar, pixels.
constexpr int kSurfaceWidth = 456;
constexpr int kSurfaceHeight = 154;

bool waitFor(const std::function<bool()>& done, int seconds = 30) {
    QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

class PlayerOnVirtualDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: the whole-program test needs "
                             << "xvfb, xdotool and imagemagick (scripts/bootstrap installs them)";
        }
        ASSERT_TRUE(dir.isValid());
        const QString envFile = dir.filePath("display");
        xvfb.setProgram("xvfb-run");
        xvfb.setArguments({"-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                           "echo \"$DISPLAY $XAUTHORITY\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; "
                           "while [ ! -e \"$0.stop\" ]; do sleep 0.2; done",
                           envFile});
        xvfb.start();
        ASSERT_TRUE(waitFor([&] { return QFile::exists(envFile); }))
            << "the virtual display did not start";
        QFile f(envFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList parts = QString::fromLocal8Bit(f.readAll()).trimmed().split(' ');
        ASSERT_EQ(parts.size(), 2);
        env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", parts[0]);
        env.insert("XAUTHORITY", parts[1]);
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", dir.filePath("output.raw"));
    }
    void TearDown() override {
        if (player.state() != QProcess::NotRunning) {
            player.terminate();
            if (!player.waitForFinished(10000))
                player.kill();
        }
        if (xvfb.state() != QProcess::NotRunning) {
            QFile(dir.filePath("display.stop")).open(QIODevice::WriteOnly);
            if (!xvfb.waitForFinished(20000))
                xvfb.kill();
        }
    }

    QString run(const QString& program, const QStringList& args, int seconds = 30) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(seconds * 1000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    void xdotool(const QStringList& args) { run("xdotool", args); }
    int dragOnto(const QStringList& paths, QPoint to);
    // Kept in the test's folder, to look at after a failure.
    QImage screenshot(const QString& name) {
        QDir().mkpath("e2e-player");
        const QString path = QDir("e2e-player").absoluteFilePath(name + ".png");
        run("import", {"-window", "root", path});
        return QImage(path);
    }
    // A point of the client area below the menu bar, in screen pixels.
    QPoint at(int x, int y) const { return origin + QPoint(x, y); }
    void click(QPoint p) {
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        xdotool({"click", "1"});
    }
    QImage region(const QImage& shot, QRect r) const { return shot.copy(r.translated(origin)); }
    // A screenshot once the window has stopped changing: on a busy machine
    // the window repaints where a closed dialog was some time after it went.
    QImage settled(const QString& name) {
        const QRect window(0, 0, kSurfaceWidth, kSurfaceHeight);
        QImage last = screenshot(name);
        for (int i = 0; i < 20; ++i) {
            QThread::msleep(300);
            QImage next = screenshot(name);
            if (region(next, window) == region(last, window))
                return next;
            last = next;
        }
        return last;
    }
    // Starts the player with `args`, waits for its main window and takes the
    // client area's origin from it; empty when no window appeared.
    QString startPlayer(const QStringList& args) {
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(dir.path());
        player.start(qEnvironmentVariable("TAMBREL_BIN_DIR") + "/TambrelMM", args);
        if (!player.waitForStarted())
            return {};
        const QString window =
            run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Tambrel$"})
                .section('\n', 0, 0);
        QStringList geometry;
        const QString shell = run("xdotool", {"getwindowgeometry", "--shell", window});
        for (const char* key : {"X=", "Y=", "HEIGHT="}) {
            for (const QString& line : shell.split('\n')) {
                if (line.startsWith(QLatin1String(key)))
                    geometry << line.section('=', 1);
            }
        }
        if (window.isEmpty() || geometry.size() != 3)
            return {};
        origin =
            QPoint(geometry[0].toInt(), geometry[1].toInt() + geometry[2].toInt() - kSurfaceHeight);
        return window;
    }
    // The size of SDL's disk output once it has stopped growing.
    qint64 settledOutputSize() {
        QFileInfo output(dir.filePath("output.raw"));
        qint64 size = -1;
        for (;;) {
            output.refresh();
            if (output.size() == size)
                return size;
            size = output.size();
            QThread::msleep(500);
        }
    }

    QTemporaryDir dir;
    QProcess xvfb;
    QProcess player;
    QProcessEnvironment env;
    QPoint origin;
};

// The song's frames as the output gets them: 16-bit PCM scaled to floats.
std::vector<float> wavSamples(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    const qsizetype data = all.indexOf("data");
    std::vector<float> out;
    for (qsizetype i = data + 8; i + 1 < all.size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, all.constData() + i, 2);
        out.push_back(float(s) / 32768.f);
    }
    return out;
}

std::size_t firstSound(const std::vector<float>& v) {
    std::size_t i = 0;
    while (i < v.size() && std::fabs(v[i]) < 1e-6f)
        ++i;
    return i;
}

std::size_t lastSound(const std::vector<float>& v) {
    std::size_t i = v.size();
    while (i > 0 && std::fabs(v[i - 1]) < 1e-6f)
        --i;
    return i - 1;
}

std::size_t differingSamples(const std::vector<float>& out, std::size_t from,
                             const std::vector<float>& song, std::size_t songFrom,
                             std::size_t count) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::fabs(out[from + i] - song[songFrom + i]) > 1e-4f)
            ++differing;
    }
    return differing;
}

// How many of the first second's samples of the song, from its first sound,
// differ in the output from its first sound on; -1 when the output holds
// less than a second of sound.
long firstSecondDiffering(const QString& song, const QString& output) {
    const std::vector<float> samples = wavSamples(song);
    const std::vector<float> out = readDiskOutput(output);
    const std::size_t s0 = firstSound(samples);
    const std::size_t o0 = firstSound(out);
    const std::size_t compared = 22050 * 2;  // one second of stereo
    if (out.size() < o0 + compared || samples.size() < s0 + compared)
        return -1;
    return static_cast<long>(differingSamples(out, o0, samples, s0, compared));
}

// Three looks at the title, a second apart: the marquee moved before each.
// `look` gives the title's pixels at look i.
void expectMarqueeMoves(const std::function<QImage(int)>& look) {
    std::vector<QImage> marquee;
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(1000);
        marquee.push_back(look(i));
    }
    for (int i = 1; i < 3; ++i)
        EXPECT_NE(marquee[i], marquee[i - 1]) << "the marquee did not move before look " << i;
}

// Where in the song the output's sound from `from` on comes from: the frame
// whose next second of samples the output holds unchanged; -1 when none.
long songFrameOf(const std::vector<float>& out, std::size_t from, const std::vector<float>& song) {
    const std::size_t compared = 22050 * 2;  // one second of stereo
    if (out.size() < from + compared)
        return -1;
    for (std::size_t at = 0; at + compared <= song.size(); at += 2) {
        if (std::fabs(out[from] - song[at]) <= 1e-4f &&
            std::fabs(out[from + 1] - song[at + 1]) <= 1e-4f &&
            differingSamples(out, from, song, at, compared) == 0)
            return static_cast<long>(at / 2);
    }
    return -1;
}

TEST_F(PlayerOnVirtualDisplay, ChoosePlayWatchAndStop) {
    const QString bin = qEnvironmentVariable("TAMBREL_BIN_DIR");
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(dir.path());
    player.start(bin + "/TambrelMM");
    ASSERT_TRUE(player.waitForStarted());

    const QString window =
        run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Tambrel$"})
            .section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    // Geometry of the window below its (absent) frame; the menu bar is on top.
    const QString shell = run("xdotool", {"getwindowgeometry", "--shell", window});
    int x = 0, y = 0, height = 0;
    for (const QString& line : shell.split('\n')) {
        const QString v = line.section('=', 1);
        if (line.startsWith("X="))
            x = v.toInt();
        else if (line.startsWith("Y="))
            y = v.toInt();
        else if (line.startsWith("HEIGHT="))
            height = v.toInt();
    }
    ASSERT_GT(height, kSurfaceHeight);
    origin = QPoint(x, y + height - kSurfaceHeight);
    QThread::msleep(500);

    // The title above the position bar, whose top row it overlaps.
    const QRect title(72, 0, 312, 48);
    const QRect elapsed(216, 96, 166, 28);
    const QImage start = screenshot("start");

    click(at(424, 23));  // the picture button
    const QString dialog = run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Open$"})
                               .section('\n', 0, 0);
    ASSERT_FALSE(dialog.isEmpty()) << "the Open dialog did not appear";
    QThread::msleep(500);
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"type", "--delay", "30", "Major Chord.wav"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] {
        return run("xdotool", {"search", "--onlyvisible", "--name", "^Open$"}).isEmpty();
    })) << "the Open dialog did not close";
    const QImage chosen = settled("chosen");
    EXPECT_NE(region(chosen, title), region(start, title)) << "the title did not change";

    // The middle of button `index` of the bar's nine.
    const auto barButton = [&](int index) { return at(112 + 208 * (2 * index + 1) / 18, 139); };
    click(barButton(2));  // Play
    // A look every second for six seconds. The elapsed-time label wraps its
    // clock onto a second line that shows only in part, so a change of the
    // clock shows over some seconds, not every one.
    std::vector<QImage> marquee, clock;
    for (int i = 0; i < 6; ++i) {
        QThread::msleep(1000);
        const QImage shot = screenshot(QStringLiteral("playing%1").arg(i));
        marquee.push_back(region(shot, title));
        clock.push_back(region(shot, elapsed));
    }
    EXPECT_NE(marquee[0], region(chosen, title)) << "no marquee shown";
    for (int i = 1; i < 6; ++i)
        EXPECT_NE(marquee[i], marquee[i - 1]) << "the marquee did not move before look " << i;
    EXPECT_NE(clock.front(), clock.back()) << "the elapsed time did not advance";

    click(barButton(6));  // Stop
    QThread::msleep(800);
    const QImage stopped = screenshot("stopped");
    EXPECT_EQ(region(stopped, title), region(chosen, title)) << "the title did not come back";
    EXPECT_FALSE(region(stopped, title).isNull());
    // The status notices go on, and keep showing where the song stopped.
    QThread::msleep(1000);
    EXPECT_EQ(region(screenshot("stopped-later"), elapsed), region(stopped, elapsed))
        << "the elapsed time changed after Stop";

    // What reached the output is the song from its start.
    const std::vector<float> song = wavSamples(bin + "/Major Chord.wav");
    const std::vector<float> out = readDiskOutput(dir.filePath("output.raw"));
    ASSERT_FALSE(song.empty());
    const std::size_t s0 = firstSound(song);
    const std::size_t o0 = firstSound(out);
    const std::size_t compared = 22050 * 2;  // one second of stereo
    ASSERT_GT(out.size(), o0 + compared) << "the disk output holds too little sound";
    EXPECT_EQ(differingSamples(out, o0, song, s0, compared), 0u);

    // Play goes on from the stop: the next output starts with the samples
    // that follow the last ones played.
    click(barButton(2));  // Play
    QThread::msleep(1500);
    const std::vector<float> resumed = readDiskOutput(dir.filePath("output.raw"));
    std::size_t next = s0 + lastSound(out) + 1 - o0;
    while (next < song.size() && std::fabs(song[next]) < 1e-6f)
        ++next;
    const std::size_t r0 = firstSound(resumed);
    ASSERT_GT(next, s0 + compared) << "the song stopped too early";
    ASSERT_GT(song.size(), next + compared / 2);
    ASSERT_GT(resumed.size(), r0 + compared / 2) << "the resumed output holds too little sound";
    EXPECT_EQ(differingSamples(resumed, r0, song, next, compared / 2), 0u)
        << "Play did not go on from where the song stopped";

    // Prev goes back to the start, and the elapsed time shows it.
    click(barButton(6));  // Stop
    click(barButton(0));  // Prev
    QThread::msleep(800);
    EXPECT_NE(region(screenshot("rewound"), elapsed), region(stopped, elapsed))
        << "Stop showed the elapsed time of the start";
}

// A song named on the command line: the marquee runs without a click, and
// the song's samples reach the output.
TEST_F(PlayerOnVirtualDisplay, AFileOnTheCommandLinePlaysAtOnce) {
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    const QRect title(72, 0, 312, 49);
    expectMarqueeMoves(
        [&](int i) { return region(screenshot(QStringLiteral("commandline%1").arg(i)), title); });

    EXPECT_EQ(firstSecondDiffering(song, dir.filePath("output.raw")), 0);
}

// SIGTERM while a song plays ends the program as File, Exit does: at once,
// with status 0, and no more sound reaches the output afterwards.
TEST_F(PlayerOnVirtualDisplay, SigtermWhilePlayingEndsTheProgramInOrder) {
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    ASSERT_TRUE(waitFor([&] { return QFileInfo(dir.filePath("output.raw")).size() > 22050 * 8; }))
        << "the song did not start playing";
    QElapsedTimer ended;
    ended.start();
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000)) << "the program did not end";
    std::cout << "[ MEASURED ] SIGTERM to exit: " << ended.elapsed() << " ms" << std::endl;
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "the signal killed the program";
    EXPECT_EQ(player.exitCode(), 0);
    const qint64 atExit = settledOutputSize();
    QThread::msleep(1000);
    EXPECT_EQ(QFileInfo(dir.filePath("output.raw")).size(), atExit);
    // The song lasts thirty seconds: the output holds less than all of it.
    EXPECT_LT(atExit, qint64(wavSamples(song).size() * sizeof(float)));
}

// The keyboard alone: the focus seen on every Tab stop, F10, Alt and the
// About window.

// Pixels of the focus colour (Fusion's highlight, with no desktop theme) in
// a part of a screenshot.
int focusPixels(const QImage& part) {
    return tambrel::test::pixelsOf(part, qRgb(48, 140, 198));
}

// While a song plays, Tab goes round the picture button, the bar, the
// marquee, the animation page and the position bar, and on each the focus
// frame shows where it did not before.
TEST_F(PlayerOnVirtualDisplay, EveryTabStopShowsTheFocusWhileASongPlays) {
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    const QString window = startPlayer({song});
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    xdotool({"windowfocus", "--sync", window});
    QThread::msleep(1000);
    struct Stop {
        const char* name;
        QRect shown;  // pixels of the client area
    };
    const Stop stops[] = {
        {"picture button", {400, 0, 49, 47}}, {"bar", {112, 128, 208, 22}},
        {"marquee", {72, 0, 312, 49}},        {"animation page", {0, 0, 65, 81}},
        {"position bar", {72, 48, 313, 17}},
    };
    constexpr int n = static_cast<int>(std::size(stops));
    int counts[n][n] = {};
    for (int step = 0; step < n; ++step) {
        const QImage shot = screenshot(QStringLiteral("tab%1").arg(step));
        for (int at = 0; at < n; ++at)
            counts[step][at] = focusPixels(region(shot, stops[at].shown));
        xdotool({"key", "Tab"});
        QThread::msleep(300);
    }
    for (int at = 0; at < n; ++at) {
        int unfocused = 0;
        for (int step = 0; step < n; ++step) {
            if (step != at)
                unfocused = std::max(unfocused, counts[step][at]);
        }
        // A frame around the smallest stop, a button of the bar, is some
        // 90 pixels long.
        EXPECT_GT(counts[at][at], unfocused + 60) << "no focus seen on the " << stops[at].name;
    }
}

// F10 opens File, Down and Enter choose About, and Escape closes the About
// window again, after its closing animation.
TEST_F(PlayerOnVirtualDisplay, F10OpensFileAndEscapeClosesAbout) {
    const QString window = startPlayer({});
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    xdotool({"windowfocus", "--sync", window});
    QThread::msleep(500);
    const QRect menu(0, 0, 120, 60);  // where File's menu drops over the window
    const QImage before = settled("f10-before");
    xdotool({"key", "F10"});
    QThread::msleep(500);
    EXPECT_NE(region(screenshot("f10-open"), menu), region(before, menu)) << "F10 opened no menu";
    xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    const auto windows = [&] {
        return run("xdotool", {"search", "--onlyvisible", "--name", "^Tambrel$"})
            .split('\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(waitFor([&] { return windows().size() == 2; }, 10)) << "About did not open";
    QString about;
    for (const QString& w : windows()) {
        if (w != window)
            about = w;
    }
    xdotool({"windowfocus", "--sync", about});
    QThread::msleep(300);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor(
        [&] {
            return run("xdotool", {"search", "--onlyvisible", "--name", "Tambrel"})
                       .split('\n', Qt::SkipEmptyParts)
                       .size() == 1;
        },
        30))
        << "Escape did not close the About window";
    EXPECT_EQ(player.state(), QProcess::Running);
}

// Alt pressed and let go alone highlights File; Down then opens it.
TEST_F(PlayerOnVirtualDisplay, AltAloneReachesTheMenuBar) {
    const QString window = startPlayer({});
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    xdotool({"windowfocus", "--sync", window});
    QThread::msleep(500);
    const QRect menu(0, 0, 120, 60);
    const QImage before = settled("alt-before");
    xdotool({"key", "Alt_L"});
    QThread::msleep(300);
    xdotool({"key", "Down"});
    QThread::msleep(500);
    EXPECT_NE(region(screenshot("alt-down"), menu), region(before, menu))
        << "Alt and Down opened no menu";
}

// Before any song has played, each quit signal ends the program with status 0.
TEST_F(PlayerOnVirtualDisplay, QuitSignalsBeforeAnySongEndTheProgramWithZero) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_FALSE(startPlayer({}).isEmpty()) << "the main window did not appear";
        ASSERT_EQ(::kill(pid_t(player.processId()), signal), 0);
        ASSERT_TRUE(player.waitForFinished(10000)) << "signal " << signal << " did not end it";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(player.exitCode(), 0) << "signal " << signal;
    }
}

// A quit signal while a message box waits for its answer ends the program too.
TEST_F(PlayerOnVirtualDisplay, SigtermWhileAMessageWaitsEndsTheProgramWithZero) {
    ASSERT_FALSE(startPlayer({dir.filePath("not there.wav")}).isEmpty())
        << "the main window did not appear";
    // The bar's message about the missing file, beside the main window.
    ASSERT_TRUE(waitFor([&] {
        return run("xdotool", {"search", "--onlyvisible", "--name", "^Tambrel$"}).count('\n') >= 1;
    })) << "no message box appeared";
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

// Drags `paths` from a small window of their own onto the player's surface
// at `to`, with the mouse as a user drags; the drag source's status: 0 when
// the player took the drop, 1 when it refused it.
int PlayerOnVirtualDisplay::dragOnto(const QStringList& paths, QPoint to) {
    QProcess source;
    source.setProcessEnvironment(env);
    source.start(QStringLiteral(TAMBREL_DRAG_SOURCE), QStringList{"40", "40"} + paths);
    if (!source.waitForStarted() ||
        run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Drag source$"}).isEmpty())
        return -1;
    const QPoint from(80, 80);
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 20; ++i) {
        const QPoint p = from + (to - from) * i / 20;
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(40);
    }
    QThread::msleep(300);
    xdotool({"mouseup", "1"});
    if (!source.waitForFinished(20000)) {
        source.kill();
        source.waitForFinished();
        return -1;
    }
    return source.exitCode();
}

// A folder dragged onto the window is refused; a song dropped there plays
// from its start, as one chosen does.
TEST_F(PlayerOnVirtualDisplay, ASongDroppedOnTheWindowPlays) {
    ASSERT_FALSE(startPlayer({}).isEmpty()) << "the main window did not appear";
    const QPoint surface = at(228, 140);
    EXPECT_EQ(dragOnto({dir.path()}, surface), 1) << "a folder was not refused";
    QThread::msleep(1000);
    EXPECT_FALSE(QFile::exists(dir.filePath("output.raw"))) << "something played after a refusal";

    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    ASSERT_EQ(dragOnto({song, dir.path()}, surface), 0) << "the drop of a song was not taken";
    ASSERT_TRUE(waitFor([&] { return QFileInfo(dir.filePath("output.raw")).size() > 22050 * 16; }))
        << "the dropped song did not play";
    EXPECT_EQ(firstSecondDiffering(song, dir.filePath("output.raw")), 0);
}

// A click at three quarters of the position bar's trough moves the song
// there, and it plays on from there.
TEST_F(PlayerOnVirtualDisplay, AClickInTheTroughMovesTheSongThere) {
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    const QString output = dir.filePath("output.raw");
    ASSERT_TRUE(waitFor([&] { return QFileInfo(output).size() > 22050 * 8; }))
        << "the song did not start playing";
    // The bar spans 72 to 385 across and 48 to 65 down; its arrows take 17
    // pixels at each end, and the thumb's middle stands for its value.
    const int groove = 385 - 72 - 2 * 17, thumb = 17;
    click(at(72 + 17 + thumb / 2 + (groove - thumb) * 3 / 4, 56));
    // The output starts anew at the new place.
    QThread::msleep(1500);
    const std::vector<float> samples = wavSamples(song);
    const std::vector<float> out = readDiskOutput(output);
    const long frame = songFrameOf(out, firstSound(out), samples);
    ASSERT_GE(frame, 0) << "the output after the click is not the song";
    const double share = double(frame) / double(samples.size() / 2);
    std::cout << "[ MEASURED ] the click took the song to " << share * 100 << " %" << std::endl;
    EXPECT_NEAR(share, 0.75, 0.02);
    // It plays on from there.
    QThread::msleep(1000);
    const std::vector<float> later = readDiskOutput(output);
    ASSERT_GT(later.size(), out.size()) << "the song stopped after the click";
    EXPECT_EQ(differingSamples(later, firstSound(out), samples, std::size_t(frame) * 2,
                               later.size() - firstSound(out) - 2),
              0u)
        << "what followed the click is not the song from there on";
}

// A compositor places windows where it likes: the main window is found by
// its title box, a row of about 312 black pixels, 72 pixels from the left
// of the surface below the menu bar, under the desktop's panel. False when
// it is not on the screen (or the desktop is not drawn yet).
constexpr int kPanel = 32;
bool surfaceOrigin(const QImage& shot, QPoint* origin) {
    for (int y = kPanel; y < shot.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= shot.width(); ++x) {
            if (x < shot.width() && shot.pixel(x, y) == qRgb(0, 0, 0)) {
                ++run;
                continue;
            }
            if (run >= 300 && run <= 320) {
                *origin = QPoint(x - run - 72, y);
                return true;
            }
            run = 0;
        }
    }
    return false;
}

// The player as a native Wayland client of a compositor of its own (weston),
// with neither an X display nor Xwayland for it. The compositor draws into a
// window on the virtual X display, which gives the test its screenshots and
// its mouse and keys; the player sees only the compositor's socket.
class PlayerUnderWayland : public PlayerOnVirtualDisplay {
protected:
    void SetUp() override {
        PlayerOnVirtualDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("weston").isEmpty())
            GTEST_SKIP() << "weston is not installed: the Wayland test needs a compositor "
                         << "(scripts/bootstrap installs weston)";
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment compositorEnv = env;
        compositorEnv.insert("XDG_RUNTIME_DIR", runtime.path());
        weston.setProcessEnvironment(compositorEnv);
        weston.setProcessChannelMode(QProcess::MergedChannels);
        // The panel's launcher starts nothing: a click that lands on it by
        // mistake must not put a terminal over the window under test.
        const QString config = runtime.filePath("weston.ini");
        {
            QFile ini(config);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("[launcher]\nicon=/usr/share/weston/terminal.png\npath=/bin/true\n");
        }
        weston.start("weston",
                     {"--backend=x11-backend.so", "--use-pixman", "--config=" + config,
                      "--socket=tambrel-test", "--idle-time=0", "--width=1024", "--height=768"});
        ASSERT_TRUE(waitFor([&] { return QFile::exists(runtime.filePath("tambrel-test")); }))
            << "weston did not start: " << weston.readAll().toStdString();
        QThread::msleep(1000);  // its desktop: background and panel
        // Now and then the compositor does not take the X pointer's motions
        // until the pointer has been to the screen's corners, and a click
        // then lands where its own pointer last was (the panel's launcher):
        // the test goes on once the pointer is drawn where it was moved to.
        const QRect spot(700, 500, 32, 32);
        ASSERT_TRUE(waitFor([&] {
            for (const auto& [x, y] :
                 {std::pair{0, 0}, std::pair{1023, 767}, std::pair{300, 300}}) {
                xdotool({"mousemove", QString::number(x), QString::number(y)});
                QThread::msleep(300);
            }
            const QImage away = screenshot("wayland-pointer").copy(spot);
            xdotool({"mousemove", QString::number(spot.x()), QString::number(spot.y())});
            return screenshot("wayland-pointer").copy(spot) != away;
        })) << "the compositor's pointer did not follow the X pointer";
        client = env;
        for (const char* name : {"DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
            client.remove(name);
        client.insert("XDG_RUNTIME_DIR", runtime.path());
        client.insert("WAYLAND_DISPLAY", "tambrel-test");
        client.insert("QT_QPA_PLATFORM", "wayland");
    }
    void TearDown() override {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished();
        }
        if (weston.state() != QProcess::NotRunning) {
            weston.terminate();
            if (!weston.waitForFinished(10000))
                weston.kill();
        }
        PlayerOnVirtualDisplay::TearDown();
    }

    // Where `after` differs from `before` outside the main window and the
    // desktop's panel, whose clock runs.
    QRect changedElsewhere(const QImage& before, const QImage& after) const {
        const QRect main =
            QRect(origin, QSize(kSurfaceWidth, kSurfaceHeight)).adjusted(-8, -60, 8, 8);
        QRect changed;
        for (int y = kPanel; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (!main.contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
            }
        }
        return changed;
    }
    // Opens the File menu with the mouse and takes its item `index` with the
    // keys.
    void fileMenu(int index) {
        click(at(20, -11));
        QThread::msleep(700);
        for (int i = 0; i <= index; ++i)
            xdotool({"key", "Down"});
        xdotool({"key", "Return"});
    }

    QTemporaryDir runtime;
    QProcess weston;
    QProcessEnvironment client;
};

TEST_F(PlayerUnderWayland, StartsPlaysShowsAboutAndExits) {
    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    player.setProcessEnvironment(client);
    player.setWorkingDirectory(dir.path());
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(qEnvironmentVariable("TAMBREL_BIN_DIR") + "/TambrelMM", {song});
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return surfaceOrigin(screenshot("wayland-start"), &origin); }))
        << "the main window did not appear";
    EXPECT_FALSE(waitFor([&] { return player.state() == QProcess::NotRunning; }, 1));

    // The marquee moves.
    const QRect title(72, 0, 312, 49);
    expectMarqueeMoves([&](int i) {
        return region(screenshot(QStringLiteral("wayland-playing%1").arg(i)), title);
    });
    // Play reached the output.
    EXPECT_EQ(firstSecondDiffering(song, dir.filePath("output.raw")), 0);

    // About opens and closes on a click.
    click(at(436, 100));  // an empty place of the window, to give it the keys
    const QImage before = settled("wayland-before-about");
    fileMenu(0);
    QRect about;
    ASSERT_TRUE(waitFor([&] {
        about = changedElsewhere(before, screenshot("wayland-about"));
        return about.width() > 100 && about.height() > 100;
    })) << "the About window did not appear";
    // Its effect runs when it shows, longer on a loaded machine: the click
    // comes once the window has kept still for a few looks.
    QImage last;
    int still = 0;
    EXPECT_TRUE(waitFor([&] {
        const QImage now = screenshot("wayland-about").copy(about);
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 3;
    })) << "the About window's effect did not end";
    click(about.center());
    // The pointer goes back where it was for the first look, so that only the
    // window is compared. The closing animation has some 280 steps of a frame
    // each, which a loaded machine can stretch to tens of seconds.
    xdotool({"mousemove", QString::number(at(436, 100).x()), QString::number(at(436, 100).y())});
    QRect left;
    EXPECT_TRUE(waitFor(
        [&] {
            left = changedElsewhere(before, screenshot("wayland-closed"));
            return left.isEmpty();
        },
        120))
        << "the About window did not close: it changed " << left.width() << "x" << left.height()
        << " pixels at " << left.x() << "," << left.y();

    // File, Exit ends the program with status 0.
    fileMenu(1);
    ASSERT_TRUE(player.waitForFinished(60000)) << "File, Exit did not end the program";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

// Under weston's headless back end: no X server at all, and no mouse or
// keyboard either; the compositor's own screenshots show the window. The
// song named on the command line plays, the marquee moves, and SIGTERM ends
// the program as File, Exit does.
TEST(PlayerUnderHeadlessWayland, StartsMovesItsMarqueePlaysAndEnds) {
    for (const char* tool : {"weston", "weston-screenshooter"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed: the Wayland test needs a compositor "
                         << "(scripts/bootstrap installs weston)";
    }
    QTemporaryDir dir, runtime;
    ASSERT_TRUE(dir.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("WAYLAND_DISPLAY", "tambrel-headless");
    QProcess weston;
    weston.setProcessEnvironment(env);
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.start("weston",
                 {"--backend=headless-backend.so", "--use-pixman", "--debug", "--no-config",
                  "--socket=tambrel-headless", "--idle-time=0", "--width=1024", "--height=768"});
    const auto stop = qScopeGuard([&] {
        weston.terminate();
        if (!weston.waitForFinished(10000))
            weston.kill();
    });
    ASSERT_TRUE(waitFor([&] { return QFile::exists(runtime.filePath("tambrel-headless")); }))
        << "weston did not start: " << weston.readAll().toStdString();
    // The compositor writes each screenshot into the current folder.
    const auto screenshot = [&] {
        QProcess shooter;
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(dir.path());
        shooter.start("weston-screenshooter", {});
        shooter.waitForFinished(10000);
        QImage shot;
        for (const QString& name : QDir(dir.path()).entryList({"wayland-screenshot-*.png"})) {
            shot = QImage(dir.filePath(name));
            QFile::remove(dir.filePath(name));
        }
        return shot;
    };

    const QString song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    QProcessEnvironment playerEnv = env;
    playerEnv.insert("QT_QPA_PLATFORM", "wayland");
    playerEnv.insert("SDL_AUDIODRIVER", "disk");
    playerEnv.insert("SDL_DISKAUDIOFILE", dir.filePath("output.raw"));
    QProcess player;
    player.setProcessEnvironment(playerEnv);
    player.setWorkingDirectory(dir.path());
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(qEnvironmentVariable("TAMBREL_BIN_DIR") + "/TambrelMM", {song});
    ASSERT_TRUE(player.waitForStarted());
    QPoint origin;
    ASSERT_TRUE(waitFor([&] { return surfaceOrigin(screenshot(), &origin); }))
        << "the main window did not appear";

    const QRect title = QRect(72, 0, 312, 49).translated(origin);
    expectMarqueeMoves([&](int) { return screenshot().copy(title); });
    EXPECT_EQ(firstSecondDiffering(song, dir.filePath("output.raw")), 0);

    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000)) << "SIGTERM did not end the program";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

}  // namespace

namespace {

// How long the program lives on once its last window has gone: in every
// case it ends within a frame or two of it, holding nothing (threads,
// timers, bus connections, closing outputs) beyond its windows.
class PlayerEnding : public PlayerOnVirtualDisplay {
protected:
    void SetUp() override {
        PlayerOnVirtualDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        song = qEnvironmentVariable("TAMBREL_BIN_DIR") + "/Major Chord.wav";
    }
    // The player's windows shown now, each as its width and its place.
    std::vector<QRect> shownWindows() {
        std::vector<QRect> shown;
        const QString ids = run(
            "xdotool", {"search", "--onlyvisible", "--pid", QString::number(player.processId())});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            QRect r;
            for (const QString& line :
                 run("xdotool", {"getwindowgeometry", "--shell", id}).split('\n')) {
                const int v = line.section('=', 1).toInt();
                if (line.startsWith("X="))
                    r.moveLeft(v);
                else if (line.startsWith("Y="))
                    r.moveTop(v);
                else if (line.startsWith("WIDTH="))
                    r.setWidth(v);
                else if (line.startsWith("HEIGHT="))
                    r.setHeight(v);
            }
            shown.push_back(r);
        }
        return shown;
    }
    void menuItem(int y) {
        click(at(15, -10));  // File
        QThread::msleep(400);
        click(at(44, y));
    }
    void about() { menuItem(10); }
    void exit() { menuItem(32); }
    // A click on the About window's surface, below its credits, closes it.
    bool clickAbout() {
        for (const QRect& w : shownWindows()) {
            if (w.width() < kSurfaceWidth) {
                click(w.topLeft() + QPoint(20, w.height() - 12));
                return true;
            }
        }
        return false;
    }
    // Milliseconds from the moment no window of the player shows to its end.
    qint64 livesOnAfterItsLastWindow() {
        QDeadlineTimer limit(std::chrono::seconds(30));
        while (player.state() != QProcess::NotRunning && !shownWindows().empty() &&
               !limit.hasExpired())
            QThread::msleep(5);
        QElapsedTimer gone;
        gone.start();
        if (!player.waitForFinished(10000))
            return -1;
        return gone.elapsed();
    }
    void expectEndedInOrder(const char* what, qint64 livedOn) {
        std::cout << "[ MEASURED ] " << what << ": ended " << livedOn
                  << " ms after its last window went" << std::endl;
        EXPECT_GE(livedOn, 0) << what << ": the program did not end";
        // The target is 100 ms; the limit leaves room for a loaded machine.
        EXPECT_LT(livedOn, 1000) << what;
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(player.exitCode(), 0) << what;
    }
    QString dbusSend(const QString& method, const QStringList& args = {}) {
        QStringList call = {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.tambrel",
                            "/org/mpris/MediaPlayer2", method};
        return run("dbus-send", call + args);
    }
    bool onTheBus() {
        return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
               !QStandardPaths::findExecutable("dbus-send").isEmpty();
    }

    QString song;
};

TEST_F(PlayerEnding, ExitAfterTheAboutWindowOpenedAndClosed) {
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    about();
    ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 2; })) << "no About window";
    QThread::msleep(2500);  // its effect
    ASSERT_TRUE(clickAbout());
    ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 1; })) << "About did not close";
    exit();
    expectEndedInOrder("Exit after About", livesOnAfterItsLastWindow());
}

TEST_F(PlayerEnding, TheAboutWindowClosingLast) {
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    about();
    ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 2; })) << "no About window";
    QThread::msleep(2500);
    exit();
    ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 1; })) << "Exit did not close";
    ASSERT_TRUE(clickAbout());
    expectEndedInOrder("About closing last", livesOnAfterItsLastWindow());
}

TEST_F(PlayerEnding, ExitAfterMprisCalls) {
    if (!onTheBus())
        GTEST_SKIP() << "no session bus: the test runs under dbus-run-session";
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    for (int i = 0; i < 10; ++i) {
        dbusSend("org.freedesktop.DBus.Properties.Get",
                 {"string:org.mpris.MediaPlayer2.Player", "string:Position"});
        dbusSend("org.mpris.MediaPlayer2.Player.Seek", {"int64:1000000"});
        dbusSend("org.mpris.MediaPlayer2.Player.PlayPause");
    }
    exit();
    expectEndedInOrder("Exit after MPRIS calls", livesOnAfterItsLastWindow());
}

TEST_F(PlayerEnding, MprisQuitWhileTheOpenDialogShows) {
    if (!onTheBus())
        GTEST_SKIP() << "no session bus: the test runs under dbus-run-session";
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    click(at(424, 23));  // the picture button
    ASSERT_FALSE(
        run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Open$"}).isEmpty());
    dbusSend("org.mpris.MediaPlayer2.Quit");
    expectEndedInOrder("MPRIS Quit in the Open dialog", livesOnAfterItsLastWindow());
}

// Each quit signal, with the Open dialog up and with the About window
// showing alone after Exit: the windows go at once and so does the program.
struct SignalAt {
    int signal;
    bool inTheOpenDialog;
};

class PlayerEndingBySignal : public PlayerEnding, public testing::WithParamInterface<SignalAt> {};

TEST_P(PlayerEndingBySignal, EndsAtOnceWithZero) {
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    if (GetParam().inTheOpenDialog) {
        click(at(424, 23));
        ASSERT_FALSE(
            run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Open$"}).isEmpty());
    } else {
        about();
        ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 2; })) << "no About window";
        exit();
        ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 1; })) << "Exit did not close";
    }
    ASSERT_EQ(::kill(pid_t(player.processId()), GetParam().signal), 0);
    expectEndedInOrder(strsignal(GetParam().signal), livesOnAfterItsLastWindow());
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerEndingBySignal,
                         testing::Values(SignalAt{SIGTERM, true}, SignalAt{SIGINT, true},
                                         SignalAt{SIGHUP, true}, SignalAt{SIGTERM, false},
                                         SignalAt{SIGHUP, false}));

// A signal repeated while the program ends is no second, harsher end.
TEST_F(PlayerEnding, SignalsRepeatedDuringTheEndStillEndWithZero) {
    ASSERT_FALSE(startPlayer({song}).isEmpty()) << "the main window did not appear";
    ASSERT_TRUE(waitFor([&] { return QFileInfo(dir.filePath("output.raw")).size() > 0; }));
    const auto pid = pid_t(player.processId());
    QElapsedTimer sending;
    sending.start();
    while (::kill(pid, SIGTERM) == 0 && sending.elapsed() < 1500 && !player.waitForFinished(1)) {
    }
    ASSERT_TRUE(player.state() == QProcess::NotRunning || player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "a repeated signal killed it";
    EXPECT_EQ(player.exitCode(), 0);
}

// The player as the user runs it, driven from outside for a long time, its
// own process measured: anonymous memory (heap, arenas, stacks), open files
// and threads end where they were after a warm-up. Full runs only
// (TAMBREL_SOAK=full); the soaks of tests/soak cover every CI run with the
// parts in the test's own process.
class PlayerSoak : public PlayerEnding {
protected:
    void SetUp() override {
        if (!soak::isFullRun())
            GTEST_SKIP() << "a full soak: run with TAMBREL_SOAK=full";
        PlayerEnding::SetUp();
    }
    // `effect` ms pass with the About window shown before the click.
    void aboutOpenedAndClosed(int effect = 300) {
        // A click on the menu lost on a loaded machine is made again.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            about();
            shown = waitFor([&] { return shownWindows().size() == 2; }, 5);
            if (!shown)
                xdotool({"key", "Escape"});  // a menu left open
        }
        if (!shown)
            screenshot("soak-no-about");
        ASSERT_TRUE(shown) << "no About window";
        QThread::msleep(effect);  // its effect under way
        ASSERT_TRUE(clickAbout());
        ASSERT_TRUE(waitFor([&] { return shownWindows().size() == 1; })) << "About stayed";
    }
    // Runs `round` `warmUp` times, measures, runs it for `span`, measures.
    void soakPlayer(const char* what, int warmUp, std::chrono::seconds span,
                    const std::function<void()>& round) {
        const auto pid = std::int64_t(player.processId());
        for (int i = 0; i < warmUp && !HasFatalFailure(); ++i)
            round();
        QThread::msleep(2000);
        const soak::Usage before = soak::settleOf(pid, soak::usageOf(pid));
        int rounds = 0;
        const QDeadlineTimer end(span);
        while (!end.hasExpired() && !HasFatalFailure()) {
            round();
            ++rounds;
        }
        ASSERT_FALSE(HasFatalFailure());
        QThread::msleep(2000);
        std::cout << "[ MEASURED ] " << what << ": " << rounds << " rounds" << std::endl;
        soak::expectNoGrowth(what, before, soak::settleOf(pid, before));
    }
};

// The About window opened and closed over and over, through the menu and a
// click (about ten minutes).
TEST_F(PlayerSoak, AboutWindow) {
    ASSERT_FALSE(startPlayer({}).isEmpty()) << "the main window did not appear";
    soakPlayer("About open/close in the player", 3, std::chrono::minutes(9),
               [&] { aboutOpenedAndClosed(); });
}

// The player's heap as its allocator counts it, from the probe loaded into
// it (tests/soak/heapprobe.cpp); -1 before its first report.
std::int64_t heapInUse(const QString& report) {
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const std::int64_t bytes = QString::fromLatin1(f.readAll()).section(' ', 0, 0).toLongLong(&ok);
    return ok ? bytes : -1;
}

// Half an hour of use by every way in, as a user and a desktop use it: the
// Open dialog, the bar's Play, Pause, a click in the position bar's trough
// and Stop, the About window with its effect, and the calls and properties
// of the player's bus interface. Measured once a minute at the same point
// of a round, the heap in use, open files and threads over the last two
// thirds stay flat: the end is within kHeapTolerance of the first of them,
// and so is the rise that the least-squares line through them draws over
// that span; at the end, once Qt's pooled threads have had their time to
// expire, no more files are open and no more threads run than then.
TEST_F(PlayerSoak, HalfAnHourOfUseByEveryWayIn) {
    // A few bytes a round would show as some hundreds of KiB over the span
    // (the pixmap cache filled by each Open dialog's icons added 335 KiB).
    constexpr std::int64_t kHeapTolerance = 256 * 1024;
    if (!onTheBus())
        GTEST_SKIP() << "no session bus: the test runs under dbus-run-session";
    const QString report = dir.filePath("heap");
    env.insert("SDL_AUDIODRIVER", "dummy");  // half an hour of sound is no file to keep
    env.insert("LD_PRELOAD", TAMBREL_HEAP_PROBE);
    env.insert("TAMBREL_HEAP_PROBE", report);
#if defined(__SANITIZE_ADDRESS__)
    // The probe is loaded ahead of the sanitizer's run time.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
#endif
    ASSERT_FALSE(startPlayer({}).isEmpty()) << "the main window did not appear";
    const auto pid = std::int64_t(player.processId());
    ASSERT_TRUE(waitFor([&] { return heapInUse(report) > 0; })) << "the heap probe did not report";

    const QString songName = "Major Chord.wav";
    const QString uri =
        QUrl::fromLocalFile(qEnvironmentVariable("TAMBREL_BIN_DIR") + "/" + songName).toString();
    const auto barButton = [&](int index) { return at(112 + 208 * (2 * index + 1) / 18, 139); };
    // The position bar's trough, at `share` of the song (see
    // AClickInTheTroughMovesTheSongThere).
    const auto trough = [&](double share) {
        const int groove = 385 - 72 - 2 * 17, thumb = 17;
        return at(72 + 17 + thumb / 2 + int((groove - thumb) * share), 56);
    };
    const auto openDialog = [&] {
        click(at(424, 23));  // the picture button
        const QString dialog =
            run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Open$"})
                .section('\n', 0, 0);
        ASSERT_FALSE(dialog.isEmpty()) << "the Open dialog did not appear";
        QThread::msleep(300);
        xdotool({"windowfocus", "--sync", dialog});
        xdotool({"type", "--delay", "20", songName});
        xdotool({"key", "Return"});
        ASSERT_TRUE(waitFor([&] {
            return run("xdotool", {"search", "--onlyvisible", "--name", "^Open$"}).isEmpty();
        })) << "the Open dialog did not close";
    };
    const auto bar = [&] {
        click(barButton(2));  // Play
        QThread::msleep(700);
        click(barButton(3));  // Pause
        QThread::msleep(300);
        click(barButton(3));  // Pause again: on from there
        click(trough(0.6));
        QThread::msleep(500);
        click(barButton(6));  // Stop
    };
    const auto bus = [&] {
        dbusSend("org.mpris.MediaPlayer2.Player.OpenUri", {"string:" + uri});
        QThread::msleep(300);
        dbusSend("org.mpris.MediaPlayer2.Player.PlayPause");
        dbusSend("org.mpris.MediaPlayer2.Player.Seek", {"int64:500000"});
        for (const char* name : {"Position", "PlaybackStatus", "Metadata", "Volume"})
            dbusSend("org.freedesktop.DBus.Properties.Get",
                     {"string:org.mpris.MediaPlayer2.Player", QStringLiteral("string:") + name});
        dbusSend("org.freedesktop.DBus.Properties.GetAll",
                 {"string:org.mpris.MediaPlayer2.Player"});
        dbusSend("org.freedesktop.DBus.Properties.GetAll", {"string:org.mpris.MediaPlayer2"});
        dbusSend("org.mpris.MediaPlayer2.Player.PlayPause");
        QThread::msleep(200);
        dbusSend("org.mpris.MediaPlayer2.Player.Stop");
    };
    const auto round = [&] {
        openDialog();
        if (!HasFatalFailure())
            bar();
        if (!HasFatalFailure())
            aboutOpenedAndClosed(1500);
        if (!HasFatalFailure())
            bus();
    };

    struct Sample {
        double minutes;
        std::int64_t heap;
        soak::Usage usage;
    };
    std::vector<Sample> samples;
    const auto span = soak::duration(std::chrono::minutes(3), std::chrono::minutes(30));
    QElapsedTimer clock;
    clock.start();
    std::int64_t nextSample = 0;
    int rounds = 0;
    while (clock.elapsed() < std::chrono::milliseconds(span).count() && !HasFatalFailure()) {
        round();
        ++rounds;
        if (clock.elapsed() < nextSample || HasFatalFailure())
            continue;
        QThread::msleep(1200);  // the probe's next report, after the round
        const soak::Usage usage = soak::settleOf(pid, soak::usageOf(pid));
        samples.push_back({double(clock.elapsed()) / 60000, heapInUse(report), usage});
        std::printf(
            "[ MEASURED ] %5.1f min, %d rounds: heap in use %.2f MiB, anonymous resident "
            "%.2f MiB, open files %d, threads %d\n",
            samples.back().minutes, rounds, double(samples.back().heap) / (1 << 20),
            double(usage.residentBytes) / (1 << 20), usage.openFiles, usage.threads);
        std::fflush(stdout);
        nextSample += 60000;
    }
    ASSERT_FALSE(HasFatalFailure()) << "after " << rounds << " rounds";
    ASSERT_GE(samples.size(), 3u);

    // The last two thirds: from the first sample at a third of the time on.
    const double third = samples.back().minutes / 3;
    std::vector<Sample> flat;
    for (const Sample& s : samples) {
        if (s.minutes >= third)
            flat.push_back(s);
    }
    ASSERT_GE(flat.size(), 2u);
    double mt = 0, mh = 0;
    for (const Sample& s : flat) {
        mt += s.minutes / double(flat.size());
        mh += double(s.heap) / double(flat.size());
    }
    double stt = 0, sth = 0;
    for (const Sample& s : flat) {
        stt += (s.minutes - mt) * (s.minutes - mt);
        sth += (s.minutes - mt) * (double(s.heap) - mh);
    }
    const double trendRise = stt > 0 ? sth / stt * (flat.back().minutes - flat.front().minutes) : 0;
    const Sample& from = flat.front();
    const Sample& to = flat.back();
    std::printf("[ MEASURED ] from %.1f to %.1f min: heap in use %+.1f KiB, its trend %+.1f KiB\n",
                from.minutes, to.minutes, double(to.heap - from.heap) / 1024, trendRise / 1024);
    EXPECT_LE(to.heap - from.heap, kHeapTolerance) << "the heap in use grew";
    EXPECT_LE(trendRise, double(kHeapTolerance)) << "the heap in use rises steadily";
    const soak::Usage end = soak::settleOf(pid, from.usage);
    std::printf("[ MEASURED ] at the end: open files %d, threads %d\n", end.openFiles, end.threads);
    EXPECT_LE(end.openFiles, from.usage.openFiles) << "open files grew";
    EXPECT_LE(end.threads, from.usage.threads) << "threads grew";
}

// Started to ignore hang-ups (nohup), the player keeps playing through one.
TEST_F(PlayerEnding, AHangUpIgnoredFromTheStartIsIgnored) {
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(dir.path());
    player.start("nohup", {qEnvironmentVariable("TAMBREL_BIN_DIR") + "/TambrelMM", song});
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_FALSE(
        run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Tambrel$"}).isEmpty());
    ASSERT_EQ(::kill(pid_t(player.processId()), SIGHUP), 0);
    EXPECT_FALSE(player.waitForFinished(1500)) << "the hang-up ended it";
    player.terminate();
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
}

}  // namespace
