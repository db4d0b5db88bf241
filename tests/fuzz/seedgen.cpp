// Writes the wave target's seed corpus: one short WAV for each kind of file
// the device reads, made by libsndfile itself. Usage: fuzz_seedgen <folder>.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Seed {
    const char* name;
    int format;
    int channels;
    int rate;
    int frames;
};

constexpr int kWav = SF_FORMAT_WAV;
// The name becomes the file name, so a repeated one would overwrite an earlier seed. Lengths are
// in frames: wavex_6ch has 40 frames of 6 channels, or 240 samples.
const Seed kSeeds[] = {
    {"pcm_u8_mono", kWav | SF_FORMAT_PCM_U8, 1, 8000, 160},
    {"pcm16_stereo", kWav | SF_FORMAT_PCM_16, 2, 44100, 160},
    {"pcm24_mono", kWav | SF_FORMAT_PCM_24, 1, 48000, 160},
    {"pcm32_mono", kWav | SF_FORMAT_PCM_32, 1, 22050, 120},
    {"float_stereo", kWav | SF_FORMAT_FLOAT, 2, 44100, 100},
    {"double_mono", kWav | SF_FORMAT_DOUBLE, 1, 11025, 60},
    {"ulaw_mono", kWav | SF_FORMAT_ULAW, 1, 8000, 200},
    {"alaw_mono", kWav | SF_FORMAT_ALAW, 1, 8000, 200},
    {"ima_adpcm_stereo", kWav | SF_FORMAT_IMA_ADPCM, 2, 22050, 1100},
    {"ms_adpcm_mono", kWav | SF_FORMAT_MS_ADPCM, 1, 8000, 600},
    {"gsm610_mono", kWav | SF_FORMAT_GSM610, 1, 8000, 640},
    {"wavex_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000, 40},
    {"rf64_stereo", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 44100, 80},
};

bool write(const std::string& path, const Seed& seed) {
    SF_INFO info{};
    info.samplerate = seed.rate;
    info.channels = seed.channels;
    info.format = seed.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // With no handle from the failed open, the null argument asks libsndfile for its last
        // general error.
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<float> samples(std::size_t(seed.frames) * std::size_t(seed.channels));
    // The index runs across interleaved samples, so neighbouring channels get slightly different
    // values. Half of full scale leaves headroom in every format.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(double(i) * 0.05));
    // This call counts frames, not samples. Passing the sample count would read past the buffer
    // for any seed with several channels.
    const bool ok = sf_writef_float(file, samples.data(), seed.frames) == seed.frames;
    sf_close(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    bool ok = true;
    // The write stands before the && so that one failed seed does not keep the later ones from
    // being written, while the failure still reaches the exit code.
    for (const Seed& seed : kSeeds)
        ok = write(std::string(argv[1]) + "/" + seed.name + ".wav", seed) && ok;
    return ok ? 0 : 1;
}
