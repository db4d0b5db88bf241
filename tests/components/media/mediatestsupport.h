#pragma once

#include <tambrel/media/wavedevice.h>
#include "disk_output.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tambrel::media::test {

// Writes a short tone (never silent at its first frame) with libsndfile in
// `format` (SF_FORMAT_* container | encoding) and returns what libsndfile
// decodes from it, interleaved floats.
std::vector<float> writeTone(const QString& path, int format, int channels, int rate,
                             std::int64_t frames);

// Everything libsndfile decodes from `path`, from `fromFrame` on.
std::vector<float> decodeAll(const QString& path, std::int64_t fromFrame = 0);

using tambrel::test::readDiskOutput;

// Where `wanted` occurs whole and in order in `output`, or -1. The disk
// driver may pad with silence before and after, so it is searched for.
std::int64_t findRun(const std::vector<float>& output, const std::vector<float>& wanted);

// The index of the first non-silent sample outside [at, at + count), or -1.
std::int64_t firstNoiseOutside(const std::vector<float>& output, std::int64_t at,
                               std::size_t count);

// Points the disk driver at a new file for the next output opened.
void setDiskOutput(const QString& path);

// Pumps Qt events until `done` holds or the generous limit passes.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Closes the device and waits until its outputs are closed too (they close
// on a thread of their own), so that the disk driver's file is complete.
void closeAndWait(WaveDevice& device);

// SDL audio outputs of this process still open and not closing.
int liveSdlOutputs();

// Runs `check` in a new process of this test program, where SDL's audio is
// not set up yet (SDL picks its driver once per process), and expects it to
// return null; otherwise it returns what failed, and the test fails with
// that. `scratch` is the test's folder, which the new process removes.
void expectInFreshProcess(const std::function<const char*()>& check, QTemporaryDir& scratch);

// Polls a playing device until it reports the end of play.
WaveDevice::Event playToEnd(WaveDevice& device);

// Open file descriptors of this process whose target is `path`.
int openDescriptorsOn(const QString& path);
// Threads of this process.
int threadCount();

}  // namespace tambrel::media::test
