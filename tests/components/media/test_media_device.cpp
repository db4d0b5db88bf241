// The device's lifecycle: positions while playing, pausing and stopping,
// seeking (also in GSM 6.10, which cannot seek), replacing an open file and
// releasing everything on close.
#include "mediatestsupport.h"
#include "wav_encodings.h"

#include <SDL.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cmath>
#include <csignal>
#include <cstring>

using namespace tambrel::media;
using namespace tambrel::media::test;

namespace {

class DeviceTest : public testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    WaveDevice device;
};

TEST_F(DeviceTest, PositionAdvancesAndPauseAndStopHoldIt) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000);
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    EXPECT_EQ(device.length(TimeFormat::Milliseconds), 1000);
    EXPECT_EQ(device.length(TimeFormat::Bytes), 8000 * 4);
    ASSERT_EQ(device.play(), MediaError::None);
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 100; }));

    ASSERT_EQ(device.pause(), MediaError::None);
    EXPECT_EQ(device.mode(), DeviceMode::Paused);
    const std::int64_t held = device.position(TimeFormat::Samples);
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(device.position(TimeFormat::Samples), held);
    EXPECT_LT(held, 8000);

    ASSERT_EQ(device.stop(), MediaError::None);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(TimeFormat::Samples), held);
    EXPECT_FALSE(device.isFeeding());
}

// The owner is asked to poll a playing device once a second, and, near the
// end, no later than the end is due.
TEST_F(DeviceTest, APlayingDeviceIsPolledOnceASecondUntilItsEndComesNear) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000 * 4);
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    // Polled often while the output opens, then once a second.
    EXPECT_TRUE(waitUntil([&] {
        device.poll();
        return device.pollInterval().count() == 1000;
    }));
    ASSERT_EQ(device.seek(3700, TimeFormat::Milliseconds), MediaError::None);
    EXPECT_LE(device.pollInterval().count(), 300);
    EXPECT_GE(device.pollInterval().count(), 20);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
}

std::vector<float> withoutSilence(std::vector<float> samples) {
    std::erase(samples, 0.0f);
    return samples;
}

struct HaltCase {
    const char* name;
    MediaError (WaveDevice::*halt)();
};

class HaltTest : public DeviceTest, public testing::WithParamInterface<HaltCase> {};

// A paused or stopped device, and one that played to its end, wake nothing:
// no output is left open and no feeder runs. The halt holds the sound where
// it is: played on, each time on an output of its own, every frame comes
// once and in order.
TEST_P(HaltTest, ReleasesTheOutputAndPlayingOnLosesAndRepeatsNothing) {
    const std::vector<float> all =
        writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 22050);
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    QStringList outputs;
    const auto playOn = [&] {
        outputs << path("out-%1.raw").arg(outputs.size());
        setDiskOutput(outputs.last());
        return device.play();
    };
    for (const std::int64_t haltAtMs : {150, 500}) {
        ASSERT_EQ(playOn(), MediaError::None);
        ASSERT_TRUE(
            waitUntil([&] { return device.position(TimeFormat::Milliseconds) >= haltAtMs; }));
        ASSERT_EQ((device.*GetParam().halt)(), MediaError::None);
        EXPECT_FALSE(device.isFeeding());
        EXPECT_TRUE(waitUntil([] { return liveSdlOutputs() == 0; })) << "halted at " << haltAtMs;
    }
    ASSERT_EQ(playOn(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    EXPECT_FALSE(device.isFeeding());
    EXPECT_TRUE(waitUntil([] { return liveSdlOutputs() == 0; })) << "ended";
    closeAndWait(device);
    std::vector<float> received;
    for (const QString& output : outputs) {
        ASSERT_TRUE(waitUntil([&] { return openDescriptorsOn(output) == 0; }));
        const std::vector<float> part = readDiskOutput(output);
        received.insert(received.end(), part.begin(), part.end());
    }
    EXPECT_EQ(withoutSilence(received), withoutSilence(all));
}

INSTANTIATE_TEST_SUITE_P(Halts, HaltTest,
                         testing::Values(HaltCase{"pause", &WaveDevice::pause},
                                         HaltCase{"stop", &WaveDevice::stop}),
                         [](const auto& p) { return std::string(p.param.name); });

class SeekTest : public DeviceTest,
                 public testing::WithParamInterface<tambrel::test::WavEncoding> {};

// What plays after a seek is exactly the decoded file from that frame on.
TEST_P(SeekTest, PlayAfterSeekStartsAtTheFrame) {
    const std::int64_t frames = 4000;
    writeTone(path("s.wav"), GetParam().format, 1, 8000, frames);
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("s.wav")), MediaError::None);
    ASSERT_EQ(device.seek(300, TimeFormat::Milliseconds), MediaError::None)
        << device.errorText().toStdString();
    EXPECT_EQ(device.position(TimeFormat::Milliseconds), 300);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    const std::vector<float> tail = decodeAll(path("s.wav"), 2400);
    const std::vector<float> received = readDiskOutput(path("out.raw"));
    const std::int64_t at = findRun(received, tail);
    ASSERT_GE(at, 0);
    // Nothing from before the seek position was played.
    EXPECT_EQ(firstNoiseOutside(received, at, tail.size()), -1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, SeekTest,
                         testing::Values(tambrel::test::wavEncoding("pcm_16"),
                                         tambrel::test::wavEncoding("gsm610")),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DeviceTest, PlayAtTheEndStartsAgainFromTheBeginning) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1600);
    setDiskOutput(path("out-1.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    EXPECT_EQ(device.position(TimeFormat::Samples), 1600);
    // Each play from the start opens an output of its own.
    setDiskOutput(path("out-2.raw"));
    ASSERT_EQ(device.play(), MediaError::None);
    EXPECT_LT(device.position(TimeFormat::Samples), 1600);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    const std::vector<float> once = decodeAll(path("a.wav"));
    for (const char* out : {"out-1.raw", "out-2.raw"}) {
        const std::vector<float> received = readDiskOutput(path(out));
        const std::int64_t at = findRun(received, once);
        ASSERT_GE(at, 0) << out << ": the play did not play the whole file";
        EXPECT_EQ(firstNoiseOutside(received, at, once.size()), -1) << out;
    }
}

TEST_F(DeviceTest, OpenWhilePlayingReplacesTheFile) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 16000);
    const std::vector<float> b =
        writeTone(path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 11025, 2000);
    setDiskOutput(path("out-a.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 50; }));

    setDiskOutput(path("out-b.raw"));
    ASSERT_EQ(device.open(path("b.wav")), MediaError::None);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.fileName(), path("b.wav"));
    EXPECT_EQ(device.channels(), 2);
    EXPECT_EQ(device.length(TimeFormat::Samples), 2000);
    EXPECT_EQ(device.position(TimeFormat::Samples), 0);
    EXPECT_EQ(openDescriptorsOn(path("a.wav")), 0) << "the replaced file is still open";
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    EXPECT_GE(findRun(readDiskOutput(path("out-b.raw")), b), 0);
}

// Close releases the file and the feeder at once, and the output soon after
// on a thread of its own, which then ends too.
TEST_F(DeviceTest, CloseReleasesFileThreadAndOutput) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100);
    setDiskOutput(path("out.raw"));
    const int threadsBefore = threadCount();
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(waitUntil([&] { return device.position(TimeFormat::Milliseconds) > 50; }));
    EXPECT_TRUE(device.isFeeding());
    EXPECT_EQ(openDescriptorsOn(path("out.raw")), 1);

    device.close();
    EXPECT_EQ(device.mode(), DeviceMode::NotOpen);
    EXPECT_FALSE(device.isFeeding());
    EXPECT_EQ(openDescriptorsOn(path("a.wav")), 0);
    EXPECT_EQ(device.length(TimeFormat::Milliseconds), 0);
    EXPECT_EQ(device.play(), MediaError::NotOpen);
    EXPECT_TRUE(waitUntil([&] { return openDescriptorsOn(path("out.raw")) == 0; }));
    EXPECT_EQ(liveSdlOutputs(), 0);
    // SDL's audio itself stays set up for the next play.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsBefore; }));
}

// Outputs done with are closed in turn, however quickly they come, and all
// of them are gone soon after the device is.
TEST_F(DeviceTest, QuickStopsAndPlaysLeaveNoOutputBehind) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 16000);
    setDiskOutput(path("out.raw"));
    const int threadsBefore = threadCount();
    {
        WaveDevice quick;
        ASSERT_EQ(quick.open(path("a.wav")), MediaError::None);
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(quick.play(), MediaError::None);
            ASSERT_EQ(quick.stop(), MediaError::None);
        }
        ASSERT_EQ(quick.play(), MediaError::None);
    }
    EXPECT_TRUE(waitUntil([] { return liveSdlOutputs() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return openDescriptorsOn(path("out.raw")) == 0; }));
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threadsBefore; }));
}

// A device going away, as when the program ends, waits neither for its
// output's drain nor for its close: the output closes by itself on its own
// thread, with everything played written out.
TEST_F(DeviceTest, GoingAwayLeavesTheOutputToCloseByItself) {
    const std::vector<float> all =
        writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100);
    setDiskOutput(path("out.raw"));
    std::int64_t played = 0;
    {
        WaveDevice going;
        ASSERT_EQ(going.open(path("a.wav")), MediaError::None);
        ASSERT_EQ(going.play(), MediaError::None);
        ASSERT_TRUE(waitUntil([&] { return going.position(TimeFormat::Samples) > 4410; }));
        played = going.position(TimeFormat::Samples);
    }
    EXPECT_EQ(openDescriptorsOn(path("out.raw")), 1) << "the device waited for its output";
    EXPECT_EQ(openDescriptorsOn(path("a.wav")), 0);
    ASSERT_TRUE(waitUntil([&] { return openDescriptorsOn(path("out.raw")) == 0; }));
    const std::vector<float> head(all.begin(), all.begin() + played * 2);
    EXPECT_GE(findRun(readDiskOutput(path("out.raw")), head), 0);
}

// A file cut short while it plays stops the device with an error instead of
// playing on or hanging.
TEST_F(DeviceTest, FileShrinkingWhilePlayingFails) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 16000);
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(QFile::resize(path("a.wav"), 2000));
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Failed);
    EXPECT_EQ(device.error(), MediaError::ReadFailed);
    EXPECT_TRUE(device.errorText().contains(path("a.wav")));
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_FALSE(device.isFeeding());
}

TEST_F(DeviceTest, FileVanishingWhilePlayingStillPlaysWhatWasOpened) {
    writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 2400);
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    const std::vector<float> all = decodeAll(path("a.wav"));
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_TRUE(QFile::remove(path("a.wav")));
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    EXPECT_GE(findRun(readDiskOutput(path("out.raw")), all), 0);
}

// The output is opened by Play, so that is where a missing one is told; the
// file stays open, and a later play with an output works. SDL picks its
// driver once per process, so this runs in a process of its own.
TEST_F(DeviceTest, NoAudioOutputIsAnErrorOfThePlayNamingTheFile) {
    expectInFreshProcess(
        [&]() -> const char* {
            // Its own, so that it has closed everything when the process exits.
            WaveDevice fresh;
            const std::vector<float> all =
                writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
            setDiskOutput(path("out.raw"));
            const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
            if (fresh.open(path("a.wav")) != MediaError::None ||
                fresh.length(TimeFormat::Milliseconds) != 100)
                return "the file did not open";
            // The output opens on a thread of its own: the play starts, and
            // the poll tells that it failed.
            if (fresh.play() != MediaError::None)
                return "the play did not start";
            const WaveDevice::Event event = playToEnd(fresh);
            qputenv("SDL_AUDIODRIVER", driver);
            if (event != WaveDevice::Event::Failed || fresh.error() != MediaError::NoOutput ||
                !fresh.errorText().contains(path("a.wav")))
                return "the play did not fail naming the file";
            // The output is set up ahead on a thread of its own; its reason
            // still reaches the play.
            if (!fresh.errorText().contains(QLatin1String("no-such-driver")))
                return "the play's error does not give the output's reason";
            if (fresh.mode() != DeviceMode::Stopped || fresh.isFeeding() || liveSdlOutputs() != 0 ||
                fresh.position(TimeFormat::Samples) != 0)
                return "the failed play left the device playing";
            if (fresh.play() != MediaError::None || playToEnd(fresh) != WaveDevice::Event::Ended)
                return "the play with an output failed";
            closeAndWait(fresh);
            const std::vector<float> received = readDiskOutput(path("out.raw"));
            const std::int64_t at = findRun(received, all);
            if (at < 0 || firstNoiseOutside(received, at, all.size()) != -1)
                return "the play after the failed one lost frames";
            return nullptr;
        },
        dir);
}

// Opening a file sets the output up meanwhile, so the first play does not
// wait for it; a play that comes before the set-up is done waits for it.
// Either way everything is played. Each in a process of its own, where SDL
// is not set up yet.
class FirstPlayTest : public DeviceTest, public testing::WithParamInterface<bool> {};

TEST_P(FirstPlayTest, PlaysEverythingWhetherTheOutputIsSetUpYetOrNot) {
    const bool waitForSetUp = GetParam();
    expectInFreshProcess(
        [&]() -> const char* {
            WaveDevice fresh;
            const std::vector<float> all =
                writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11025, 900);
            setDiskOutput(path("out.raw"));
            if (fresh.open(path("a.wav")) != MediaError::None)
                return "the file did not open";
            if (waitForSetUp && !waitUntil([] { return SDL_WasInit(SDL_INIT_AUDIO) != 0; },
                                           std::chrono::seconds(5)))
                return "the open left the output's set-up to the play";
            if (fresh.play() != MediaError::None || playToEnd(fresh) != WaveDevice::Event::Ended)
                return "the first play failed";
            closeAndWait(fresh);
            const std::vector<float> played = readDiskOutput(path("out.raw"));
            if (const std::int64_t at = findRun(played, all);
                at < 0 || firstNoiseOutside(played, at, all.size()) != -1)
                return "the first play lost frames";
            return nullptr;
        },
        dir);
}

INSTANTIATE_TEST_SUITE_P(SetUp, FirstPlayTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "SetUpFirst" : "RightAfterOpen";
                         });

// Only regular files are songs: anything else is refused at once, naming
// the path and why, and a FIFO with no writer does not hold the caller.
TEST_F(DeviceTest, OpenRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    for (const QString& song :
         {path("fifo.wav"), path("folder.wav"), QStringLiteral("/dev/null")}) {
        EXPECT_EQ(device.open(song), MediaError::FileUnreadable) << song.toStdString();
        EXPECT_EQ(device.mode(), DeviceMode::NotOpen);
        EXPECT_TRUE(device.errorText().contains(song)) << device.errorText().toStdString();
        EXPECT_TRUE(device.errorText().contains(QLatin1String("not a regular file")))
            << device.errorText().toStdString();
    }
}

// Sound servers list the stream under the program's name, as the song's
// title, as music; and SDL leaves the program's own signal handling alone.
// SDL reads the program's name when its audio is set up, once per process,
// so this runs in a process of its own.
TEST_F(DeviceTest, OutputCarriesTheNamesAndLeavesSignalsAlone) {
    expectInFreshProcess(
        [&]() -> const char* {
            // Its own, so that it has closed everything when the process exits.
            WaveDevice fresh;
            // A graphical program, as the player is: its shown name is the one.
            int argc = 1;
            char program[] = "test_media_device";
            char* argv[] = {program, nullptr};
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            QGuiApplication::setApplicationDisplayName(QStringLiteral("Tambrel Test"));
            struct sigaction interrupt {};
            struct sigaction terminate {};
            sigaction(SIGINT, nullptr, &interrupt);
            sigaction(SIGTERM, nullptr, &terminate);
            writeTone(path("My Song.WAV"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 16000);
            setDiskOutput(path("out.raw"));
            const auto hint = [](const char* name) {
                const char* value = SDL_GetHint(name);
                return QString::fromUtf8(value ? value : "");
            };
            // The output opens on a thread of its own, which sets the hints:
            // they are read once it has taken frames.
            const auto playsFrom = [&](std::int64_t from) {
                return waitUntil([&] {
                    fresh.poll();
                    return fresh.position(TimeFormat::Samples) > from;
                });
            };
            if (fresh.open(path("My Song.WAV")) != MediaError::None ||
                fresh.play() != MediaError::None || !playsFrom(0))
                return "the song did not play";
            if (hint(SDL_HINT_AUDIO_DEVICE_APP_NAME) != QLatin1String("Tambrel Test"))
                return "the stream does not carry the program's name";
            if (hint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME) != QLatin1String("My Song"))
                return "the stream is not named after the file";
            if (hint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE) != QLatin1String("music"))
                return "the stream is not music";
            fresh.pause();
            fresh.setStreamName(QStringLiteral("A Title"));
            if (fresh.play() != MediaError::None ||
                !playsFrom(fresh.position(TimeFormat::Samples)) ||
                hint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME) != QLatin1String("A Title"))
                return "the stream does not carry the name set";
            closeAndWait(fresh);
            struct sigaction interruptAfter {};
            struct sigaction terminateAfter {};
            sigaction(SIGINT, nullptr, &interruptAfter);
            sigaction(SIGTERM, nullptr, &terminateAfter);
            if (interruptAfter.sa_handler != interrupt.sa_handler ||
                terminateAfter.sa_handler != terminate.sa_handler)
                return "SDL took SIGINT or SIGTERM over";
            return nullptr;
        },
        dir);
}

}  // namespace

namespace {

// The volume scales what the output takes, from the next block on: at 0.5
// every sample reaches the output exactly halved (1, the default, leaves
// them as decoded, which every other test checks); it is kept across
// files, and values outside 0 to 1 are taken as the nearest bound.
TEST_F(DeviceTest, VolumeScalesTheSamplesTheOutputTakes) {
    EXPECT_EQ(device.volume(), 1.0);
    for (const auto& [asked, kept] : {std::pair{2.0, 1.0}, {-0.5, 0.0}, {0.5, 0.5}}) {
        device.setVolume(asked);
        EXPECT_EQ(device.volume(), kept) << asked;
    }
    device.setVolume(std::nan(""));
    EXPECT_EQ(device.volume(), 0.5);

    std::vector<float> halved =
        writeTone(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11025, 4000);
    for (float& sample : halved)
        sample *= 0.5f;
    setDiskOutput(path("out.raw"));
    ASSERT_EQ(device.open(path("a.wav")), MediaError::None);
    EXPECT_EQ(device.volume(), 0.5);
    ASSERT_EQ(device.play(), MediaError::None);
    ASSERT_EQ(playToEnd(device), WaveDevice::Event::Ended);
    closeAndWait(device);
    const std::vector<float> received = readDiskOutput(path("out.raw"));
    const std::int64_t at = findRun(received, halved);
    ASSERT_GE(at, 0) << "the output did not take the samples halved";
    EXPECT_EQ(firstNoiseOutside(received, at, halved.size()), -1);
}

// What the file's tags say, as libsndfile reads them: the LIST INFO chunk,
// else the broadcast extension's description and originator.
struct TagCase {
    const char* name;
    const char* title;  // LIST INFO, written where not null
    const char* artist;
    const char* album;
    const char* description;  // bext, written where not null
    const char* originator;
    WaveDevice::Tags read;
};

class TagTest : public DeviceTest, public testing::WithParamInterface<TagCase> {};

TEST_P(TagTest, TagsComeFromListInfoElseTheBroadcastExtension) {
    const TagCase& c = GetParam();
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path("tagged.wav")).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    if (c.description) {
        SF_BROADCAST_INFO bext{};
        std::memcpy(bext.description, c.description, std::strlen(c.description));
        std::memcpy(bext.originator, c.originator, std::strlen(c.originator));
        ASSERT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
    }
    for (const auto& [which, text] :
         {std::pair{SF_STR_TITLE, c.title}, {SF_STR_ARTIST, c.artist}, {SF_STR_ALBUM, c.album}}) {
        if (text) {
            ASSERT_EQ(sf_set_string(file, which, text), 0);
        }
    }
    const std::vector<short> silence(800);
    sf_writef_short(file, silence.data(), sf_count_t(silence.size()));
    sf_close(file);

    ASSERT_EQ(device.open(path("tagged.wav")), MediaError::None)
        << device.errorText().toStdString();
    const WaveDevice::Tags tags = device.tags();
    EXPECT_EQ(tags.title, c.read.title);
    EXPECT_EQ(tags.artist, c.read.artist);
    EXPECT_EQ(tags.album, c.read.album);
    device.close();
    EXPECT_TRUE(device.tags().title.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TagTest,
    testing::Values(TagCase{"list_info",
                            "A Title",
                            "An Artist",
                            "An Album",
                            nullptr,
                            nullptr,
                            {"A Title", "An Artist", "An Album"}},
                    TagCase{"bext",
                            nullptr,
                            nullptr,
                            nullptr,
                            "A Description",
                            "An Originator",
                            {"A Description", "An Originator", ""}},
                    TagCase{"list_info_over_bext",
                            "A Title",
                            nullptr,
                            nullptr,
                            "A Description",
                            "An Originator",
                            {"A Title", "An Originator", ""}},
                    // Tags in no stated encoding: UTF-8 where they are that, else Latin-1.
                    TagCase{"latin1_and_utf8",
                            "Caf\xe9",
                            "Caf\xc3\xa9",
                            nullptr,
                            nullptr,
                            nullptr,
                            {QStringLiteral("Caf\u00e9"), QStringLiteral("Caf\u00e9"), ""}},
                    TagCase{"none", nullptr, nullptr, nullptr, nullptr, nullptr, {}}),
    [](const testing::TestParamInfo<TagCase>& p) { return std::string(p.param.name); });

}  // namespace
