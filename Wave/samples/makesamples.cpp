// Writes the player's sample songs: short tones and chords, 16-bit PCM, so
// the Open dialog in the program's folder has something to play.
//
//   makesamples <folder>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

// One song to write: all its tones start together and last the full length.
struct Sample {
    const char* name;
    int rate;
    int channels;
    double seconds;
    std::vector<double> hertz;  // sounded together
};

// A soft start and end keep the edges from clicking.
double envelope(double t, double seconds) {
    constexpr double kRamp = 0.05;
    // The lowest of the three wins: full level in the middle, a rising line at the start and a
    // falling one at the end. At t = 0.025 the factor is 0.5.
    return std::min({1.0, t / kRamp, (seconds - t) / kRamp});
}

bool write(const std::string& folder, const Sample& s) {
    const std::string path = folder + "/" + s.name;
    SF_INFO info{};
    info.samplerate = s.rate;
    info.channels = s.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "makesamples: cannot write %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    // 3 s at 22,050 Hz gives 66,150 frames, each holding one value per channel.
    const auto frames = static_cast<sf_count_t>(s.seconds * s.rate);
    std::vector<float> data(std::size_t(frames) * std::size_t(s.channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = double(i) / s.rate;
        double v = 0;
        for (double f : s.hertz)
            v += std::sin(2 * std::numbers::pi * f * t);
        // Dividing by the number of tones keeps the sum within half of full scale, however many
        // sound together, so a chord cannot clip.
        v *= 0.5 / double(s.hertz.size()) * envelope(t, s.seconds);
        // Frames are interleaved, and each channel gets the same value.
        for (int c = 0; c < s.channels; ++c)
            data[std::size_t(i) * std::size_t(s.channels) + std::size_t(c)] = float(v);
    }
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    if (!ok)
        std::fprintf(stderr, "makesamples: writing %s failed: %s\n", path.c_str(),
                     sf_strerror(file));
    // The close comes first in the test so that it also happens after a failed write; a failed
    // close counts as failure too.
    return sf_close(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesamples <folder>\n");
        return 2;
    }
    const Sample samples[] = {
        {"tone440.wav", 22050, 1, 3.0, {440.0}},
        {"Major Chord.wav", 22050, 2, 30.0, {261.63, 329.63, 392.0}},
        {"fifths.wav", 44100, 2, 5.0, {220.0, 330.0}},
    };
    // The first failure ends the run with status 1; songs already written stay in the folder.
    for (const Sample& s : samples) {
        if (!write(argv[1], s))
            return 1;
    }
    return 0;
}
