// bench_media_song ENCODING SECONDS FILE
// Writes FILE: SECONDS of a tone at 8 kHz, mono, in a WAV of ENCODING
// (gsm610, g721 or pcm_16), with libsndfile, for bar.sh.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_media_song gsm610|g721|pcm_16 SECONDS FILE\n");
        return 2;
    }
    const int encoding = std::strcmp(argv[1], "gsm610") == 0 ? SF_FORMAT_GSM610
                         : std::strcmp(argv[1], "g721") == 0 ? SF_FORMAT_G721_32
                                                             : SF_FORMAT_PCM_16;
    constexpr int kRate = 8000;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | encoding;
    SNDFILE* file = sf_open(argv[3], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "bench_media_song: %s\n", sf_strerror(nullptr));
        return 1;
    }
    const long long frames = std::atoll(argv[2]) * kRate;
    std::vector<short> block(kRate);
    for (long long done = 0; done < frames; done += kRate) {
        for (int i = 0; i < kRate; ++i)
            block[std::size_t(i)] =
                short(12000 * std::sin(2 * std::numbers::pi * 440 * double(done + i) / kRate));
        sf_write_short(file, block.data(), kRate);
    }
    return sf_close(file) == 0 ? 0 : 1;
}
