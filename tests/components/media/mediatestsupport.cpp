/*
 * Gives the media tests known sound and ways to see what a device did with it. A test writes a
 * tone, points SDL's disk driver at a file before the output opens, plays, waits until that file
 * is closed, then looks for the decoded samples in it bit for bit. Other helpers count what this
 * process still holds, from SDL's device states and from /proc. Waits pump Qt events and give up
 * at a time limit.
 */
#include "mediatestsupport.h"

#include <SDL.h>
#include <sndfile.h>

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tambrel::media::test {

std::vector<float> writeTone(const QString& path, int format, int channels, int rate,
                             std::int64_t frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return {};
    std::vector<float> samples(std::size_t(frames * channels));
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // A cosine starts at its peak, so even lossy codecs give a first
            // frame that is not silence.
            const double t = double(f) / rate;
            // Channel 0 is 440 Hz and channel 1 is 550 Hz, so swapped channels would not compare
            // equal; 0.6 keeps the peak below full scale.
            samples[std::size_t(f * channels + c)] =
                float(0.6 * std::cos(2 * M_PI * (440.0 + 110.0 * c) * t));
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    // Read back because encoding can change the samples: tests compare with what a decoder gives,
    // not with the cosine.
    return decodeAll(path);
}

std::vector<float> decodeAll(const QString& path, std::int64_t fromFrame) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> all(std::size_t(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(file, all.data(), info.frames);
    sf_close(file);
    all.resize(std::size_t(got * info.channels));
    // fromFrame counts frames, not samples, and must not exceed the frames read: from frame 2400
    // of 4000 mono frames, 1600 samples remain.
    all.erase(all.begin(), all.begin() + std::ptrdiff_t(fromFrame * info.channels));
    return all;
}

std::int64_t findRun(const std::vector<float>& output, const std::vector<float>& wanted) {
    if (wanted.empty() || output.size() < wanted.size())
        return -1;
    for (std::size_t at = 0; at + wanted.size() <= output.size(); ++at) {
        if (std::memcmp(output.data() + at, wanted.data(), wanted.size() * sizeof(float)) == 0)
            return std::int64_t(at);
    }
    return -1;
}

std::int64_t firstNoiseOutside(const std::vector<float>& output, std::int64_t at,
                               std::size_t count) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const bool inside = std::int64_t(i) >= at && std::int64_t(i) < at + std::int64_t(count);
        if (!inside && output[i] != 0.0f)
            return std::int64_t(i);
    }
    return -1;
}

void setDiskOutput(const QString& path) {
    QFile::remove(path);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(done, int(limit.count()));
}

void closeAndWait(WaveDevice& device) {
    device.close();
    // The disk driver closes its file as the output's close ends.
    const QString disk = qEnvironmentVariable("SDL_DISKAUDIOFILE");
    waitUntil([&] { return disk.isEmpty() || openDescriptorsOn(disk) == 0; });
}

void expectInFreshProcess(const std::function<const char*()>& check, QTemporaryDir& scratch) {
    // In this style the child runs the test program anew up to EXPECT_EXIT, instead of carrying on
    // from a fork in which SDL may already be set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&] {
        const char* failure = check();
        if (failure)
            std::fprintf(stderr, "%s\n", failure);
        // std::exit() destroys no local objects, so the folder would stay behind without this.
        scratch.remove();
        std::exit(failure ? 1 : 0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

int liveSdlOutputs() {
    // SDL numbers opened outputs from 2 and keeps at most 16.
    int live = 0;
    // An ID with no open device also reads as stopped, so unused ones add nothing; a paused output
    // counts.
    for (SDL_AudioDeviceID id = 2; id < 18; ++id)
        live += SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    return live;
}

WaveDevice::Event playToEnd(WaveDevice& device) {
    WaveDevice::Event event = WaveDevice::Event::None;
    waitUntil([&] {
        event = device.poll();
        return event != WaveDevice::Event::None;
    });
    // Still None when the time limit passed first, so a caller expecting Ended or Failed sees a
    // mismatch.
    return event;
}

int openDescriptorsOn(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        // Linux adds " (deleted)" to the link of a removed file, so a file deleted while open is
        // not counted.
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            ++count;
    }
    return count;
}

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::NoDotAndDotDot | QDir::Dirs)
                   .size());
}

}  // namespace tambrel::media::test
