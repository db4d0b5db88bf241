// The device playing through a sound server of its own (a private
// PulseAudio with a null sink), its sink's monitor captured: every frame of
// the song carries its own index, so the capture says exactly which frames
// were heard, in what order, around each Pause, Stop and Seek.
#include "mediatestsupport.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <memory>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kSeconds = 4;
constexpr std::int64_t kFrames = kRate * kSeconds;
// Sound heard after a press, at most: the null sink renders this far ahead
// of the clock (its latency, set by the keep-alive stream below), and a
// sink that cannot take back what it rendered lets that much through.
constexpr std::int64_t kHeardAfterPress = kRate * 30 / 1000;
// What going on from where it stopped may skip or repeat, and what the
// server may leave out as a stream starts on a sink already running (it
// joins the sink's next period: 0.3 to 2.3 ms were seen, and once, on a
// loaded machine, over 5 ms at a Stop).
constexpr std::int64_t kJoin = kRate * 10 / 1000;

// Frame i as two 16-bit samples, never both zero: i = (right - 1) * 32767 +
// (left - 1).
constexpr int kSpan = 32767;

// Stored in `encoding`; each sample is k / 32768, which every encoding of 16
// bits or more holds exactly.
bool writeIndexedSong(const QString& path, int encoding = SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | encoding;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Into a float file as k / 32768, not as k.
    sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    std::vector<short> samples(std::size_t(kFrames) * 2);
    for (std::int64_t i = 0; i < kFrames; ++i) {
        samples[std::size_t(i) * 2] = short(i % kSpan + 1);
        samples[std::size_t(i) * 2 + 1] = short(i / kSpan + 1);
    }
    const bool whole = sf_write_short(file, samples.data(), sf_count_t(samples.size())) ==
                       sf_count_t(samples.size());
    return sf_close(file) == 0 && whole;
}

// Stands between the frames heard before and after a pause in the sound:
// a silence of at least kPause frames (a short gap of a loaded machine's
// output does not count).
constexpr std::int64_t kSilence = -1;
constexpr std::int64_t kPause = kRate / 10;

// The song's frames in the order the capture (float, at the song's rate)
// heard them; each pause between them as one kSilence.
std::vector<std::int64_t> heardFrames(const QByteArray& capture) {
    std::vector<std::int64_t> frames;
    const auto* samples = reinterpret_cast<const float*>(capture.constData());
    const std::size_t count = std::size_t(capture.size()) / sizeof(float) / 2;
    std::int64_t silent = 0;
    for (std::size_t f = 0; f < count; ++f) {
        const auto left = std::lround(samples[f * 2] * 32768.0f);
        const auto right = std::lround(samples[f * 2 + 1] * 32768.0f);
        if (left == 0 && right == 0) {
            if (++silent == kPause && !frames.empty())
                frames.push_back(kSilence);
            continue;
        }
        silent = 0;
        frames.push_back((right - 1) * kSpan + (left - 1));
    }
    return frames;
}

// Runs of consecutive frames: [first, last] each. With `splitAtSilence`, a
// pause ends a run too, so that a Play going on exactly where the sound
// stopped still shows as two runs.
std::vector<std::pair<std::int64_t, std::int64_t>> runs(const std::vector<std::int64_t>& frames,
                                                        bool splitAtSilence = false) {
    std::vector<std::pair<std::int64_t, std::int64_t>> all;
    bool split = false;
    for (const std::int64_t f : frames) {
        if (f == kSilence) {
            split = splitAtSilence;
        } else if (!all.empty() && !split && f == all.back().second + 1) {
            all.back().second = f;
        } else {
            all.emplace_back(f, f);
            split = false;
        }
    }
    return all;
}

class PulseOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"pulseaudio", "parec", "pacat", "pactl"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing_ = QStringLiteral(
                               "%1 is not installed (packages pulseaudio, "
                               "pulseaudio-utils)")
                               .arg(QString::fromLatin1(tool));
                return;
            }
        }
        home_ = std::make_unique<QTemporaryDir>();
        const QString socket = home_->filePath(QStringLiteral("native"));
        QDir(home_->path()).mkdir(QStringLiteral("run"));
        QFile::setPermissions(home_->filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_->filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->filePath(QStringLiteral("config")));
        server_ = std::make_unique<QProcess>();
        server_->setProcessEnvironment(env);
        server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_->start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
             QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=test format=float32le "
                            "rate=%1 channels=2")
                 .arg(kRate),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        ASSERT_TRUE(server_->waitForStarted()) << server_->errorString().toStdString();
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }));
        // This process's outputs go to the server: none of SDL's drivers named.
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        qunsetenv("SDL_AUDIODRIVER");
        // One silent stream of low latency keeps the sink running in short
        // periods, so the capture holds every frame from the first.
        keepAlive_ = tool(QStringLiteral("pacat"),
                          {QStringLiteral("--playback"), QStringLiteral("--latency-msec=10")});
        keepAlive_->setStandardInputFile(QStringLiteral("/dev/zero"));
        keepAlive_->start();
        ASSERT_TRUE(keepAlive_->waitForStarted());
    }

    static void TearDownTestSuite() {
        for (auto* p : {&keepAlive_, &server_}) {
            if (*p) {
                (*p)->terminate();
                (*p)->waitForFinished();
                p->reset();
            }
        }
        home_.reset();
    }

    static std::unique_ptr<QProcess> tool(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments + QStringList{QStringLiteral("--raw"),
                                                      QStringLiteral("--format=float32le"),
                                                      QStringLiteral("--rate=%1").arg(kRate),
                                                      QStringLiteral("--channels=2")});
        return process;
    }

    void SetUp() override {
        if (!missing_.isEmpty())
            GTEST_SKIP() << missing_.toStdString();
        ASSERT_TRUE(server_ && server_->state() == QProcess::Running);
        song_ = scratch_.filePath(QStringLiteral("song.wav"));
        ASSERT_TRUE(writeIndexedSong(song_));
        // The capture, running and delivering before the song starts.
        captureFile_ = scratch_.filePath(QStringLiteral("capture.raw"));
        capture_ =
            tool(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("test.monitor"),
                                           QStringLiteral("--latency-msec=10")});
        capture_->setStandardOutputFile(captureFile_);
        capture_->start();
        ASSERT_TRUE(capture_->waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(captureFile_).size() > 0; }));
    }

    // Ends the capture and returns the song's frames it heard.
    std::vector<std::int64_t> captured() {
        QThread::msleep(300);  // what the server still renders reaches the monitor
        capture_->terminate();
        capture_->waitForFinished();
        QFile file(captureFile_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return heardFrames(file.readAll());
    }

    void playUntil(WaveDevice& device, std::int64_t frame) {
        ASSERT_TRUE(waitUntil([&] {
            device.poll();
            return device.position(TimeFormat::Samples) >= frame;
        }));
    }

    static inline QString missing_;
    static inline std::unique_ptr<QTemporaryDir> home_;
    static inline std::unique_ptr<QProcess> server_;
    static inline std::unique_ptr<QProcess> keepAlive_;
    QTemporaryDir scratch_;
    QString song_;
    QString captureFile_;
    std::unique_ptr<QProcess> capture_;
};

TEST_F(PulseOutputTest, PlaysEveryFrameOnceInOrderToTheEnd) {
    WaveDevice device;
    ASSERT_EQ(device.open(song_), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    EXPECT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    EXPECT_EQ(device.position(TimeFormat::Samples), kFrames);
    device.close();
    const auto heard = runs(captured());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_LE(heard.front().first, kJoin);
    EXPECT_EQ(heard.front().second, kFrames - 1);
}

TEST_F(PulseOutputTest, AVolumeChangeIsHeardAtOnceWhileThePlayGoesOn) {
    WaveDevice device;
    ASSERT_EQ(device.open(song_), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    playUntil(device, kRate);
    const std::int64_t silenced = device.position(TimeFormat::Samples);
    device.setVolume(0.0);
    playUntil(device, silenced + kRate / 2);
    const std::int64_t restored = device.position(TimeFormat::Samples);
    device.setVolume(1.0);
    playUntil(device, restored + kRate / 2);
    device.close();

    const auto heard = runs(captured());
    ASSERT_GE(heard.size(), 2u);
    EXPECT_NEAR(double(heard[0].second), double(silenced), double(kHeardAfterPress));
    EXPECT_NEAR(double(heard[1].first), double(restored), double(kHeardAfterPress));
}

// The sample format the server lists for the stream named `name`, or empty.
QString streamSampleFormat(const QString& name) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished())
        return {};
    const QString listing = QString::fromUtf8(pactl.readAllStandardOutput());
    for (const QString& entry : listing.split(QStringLiteral("Sink Input #"))) {
        if (!entry.contains(QStringLiteral("media.name = \"%1\"").arg(name)))
            continue;
        const qsizetype at = entry.indexOf(QStringLiteral("Sample Specification: "));
        if (at >= 0)
            return entry.mid(at).section(QLatin1Char(' '), 2, 2);
    }
    return {};
}

struct Stored {
    const char* name;
    int encoding;
    const char* streamFormat;  // as the server lists the stream
};

const Stored kStored[] = {
    {"Pcm16", SF_FORMAT_PCM_16, "s16le"},
    {"Pcm24", SF_FORMAT_PCM_24, "float32le"},
    {"Float", SF_FORMAT_FLOAT, "float32le"},
};

class PulseFormatTest : public PulseOutputTest, public ::testing::WithParamInterface<Stored> {};

// 16-bit files go to the server as 16-bit samples, which it mixes as they
// are; others as float. Either way every frame is heard exactly.
TEST_P(PulseFormatTest, TheStreamCarriesTheSamplesExactlyIn16BitsWhereTheFileHasThem) {
    const Stored& stored = GetParam();
    const QString song = scratch_.filePath(QStringLiteral("stored.wav"));
    ASSERT_TRUE(writeIndexedSong(song, stored.encoding));
    WaveDevice device;
    ASSERT_EQ(device.open(song), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    EXPECT_EQ(streamSampleFormat(QStringLiteral("stored")).toStdString(), stored.streamFormat);
    EXPECT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    device.close();
    const auto heard = runs(captured());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_LE(heard.front().first, kJoin);
    EXPECT_EQ(heard.front().second, kFrames - 1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PulseFormatTest, ::testing::ValuesIn(kStored),
                         [](const auto& param) { return std::string(param.param.name); });

struct Press {
    const char* name;
    MediaError (*press)(WaveDevice&);
    // Where the sound goes on: -1 from where it was heard (after Play).
    std::int64_t goesOnAt;
};

const Press kPresses[] = {
    {"Pause", [](WaveDevice& d) { return d.pause(); }, -1},
    {"Stop", [](WaveDevice& d) { return d.stop(); }, -1},
    {"SeekAhead", [](WaveDevice& d) { return d.seek(3000, TimeFormat::Milliseconds); }, kRate * 3},
    {"SeekBack", [](WaveDevice& d) { return d.seek(200, TimeFormat::Milliseconds); }, kRate / 5},
};

class PulsePressTest : public PulseOutputTest, public ::testing::WithParamInterface<Press> {};

TEST_P(PulsePressTest, NothingQueuedIsHeardAfterThePressAndPlayGoesOnFromWhatWasHeard) {
    const Press& press = GetParam();
    WaveDevice device;
    ASSERT_EQ(device.open(song_), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None) << device.errorText().toStdString();
    playUntil(device, kRate);
    const std::int64_t atPress = device.position(TimeFormat::Samples);
    ASSERT_EQ(press.press(device), MediaError::None);
    const std::int64_t afterPress = device.position(TimeFormat::Samples);
    if (press.goesOnAt < 0) {
        QThread::msleep(400);
        ASSERT_EQ(device.play(), MediaError::None);
    }
    playUntil(device, std::max(afterPress, press.goesOnAt) + kRate / 2);
    device.close();

    const auto heard = runs(captured(), true);
    ASSERT_GE(heard.size(), 2u);
    const auto [firstFrom, firstTo] = heard[0];
    const std::int64_t next = heard[1].first;
    EXPECT_LE(firstFrom, kJoin);
    // Heard after the press: at most what the sink rendered ahead.
    EXPECT_LE(firstTo, atPress + kHeardAfterPress);
    EXPECT_GE(firstTo + kHeardAfterPress, atPress);
    if (press.goesOnAt < 0) {
        // The position held is what was heard, and Play goes on from it.
        EXPECT_NEAR(double(afterPress), double(firstTo + 1), double(kJoin));
        EXPECT_NEAR(double(next), double(firstTo + 1), double(kJoin));
    } else {
        EXPECT_NEAR(double(afterPress), double(press.goesOnAt), double(kJoin));
        EXPECT_NEAR(double(next), double(press.goesOnAt), double(kJoin));
    }
}

// Where no sound server answers, SDL plays, through its ALSA driver here
// (pointed at ALSA's null output). In a process of its own: the output is
// chosen once per process.
TEST(NoSoundServer, SdlPlaysTheSongToItsEnd) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    expectInFreshProcess(
        [&]() -> const char* {
            QFile alsa(scratch.filePath(QStringLiteral(".asoundrc")));
            if (!alsa.open(QIODevice::WriteOnly) || alsa.write("pcm.!default { type null }\n") < 0)
                return "could not write .asoundrc";
            alsa.close();
            qputenv("HOME", scratch.path().toLocal8Bit());
            qputenv("PULSE_SERVER", "unix:" + scratch.filePath(QStringLiteral("none")).toUtf8());
            qunsetenv("SDL_AUDIODRIVER");
            const QString song = scratch.filePath(QStringLiteral("song.wav"));
            if (!writeIndexedSong(song))
                return "could not write the song";
            WaveDevice device;
            if (device.open(song) != MediaError::None)
                return "open failed";
            if (device.play() != MediaError::None)
                return "play failed";
            if (playToEnd(device) != WaveDevice::Event::Ended)
                return "the play did not end";
            return device.position(TimeFormat::Samples) == kFrames ? nullptr
                                                                   : "the play stopped short";
        },
        scratch);
}

INSTANTIATE_TEST_SUITE_P(Presses, PulsePressTest, ::testing::ValuesIn(kPresses),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
