#pragma once
// The WAV encodings the tests write with libsndfile and play: one table, so
// a new encoding is added once and every suite that walks it gets it.

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string_view>
#include <vector>

namespace tambrel::test {

struct WavEncoding {
    const char* name;
    int format;  // SF_FORMAT_* container | encoding
    int channels;
    int rate;
    bool seekable;  // false: the decoder reads forward to a seek's place
};

inline constexpr WavEncoding kWavEncodings[] = {
    {"pcm_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, true},
    {"pcm_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, true},
    {"pcm_24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, true},
    {"pcm_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 22050, true},
    {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, true},
    {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 32000, true},
    {"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, true},
    {"alaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000, true},
    {"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050, true},
    {"ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 11025, true},
    {"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, false},
    {"g721", SF_FORMAT_WAV | SF_FORMAT_G721_32, 1, 8000, false},
    {"wavex_6ch", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000, true},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 44100, true},
    {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, 44100, true},
    // Output blocks larger than the feeder's chunks.
    {"pcm_16_192k", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 192000, true},
};

inline void PrintTo(const WavEncoding& e, std::ostream* os) {
    *os << e.name;
}

// The encoding of that name in the table; a name not there is a fault of
// the test, so it stops it.
inline const WavEncoding& wavEncoding(std::string_view name) {
    const auto* found = std::find_if(std::begin(kWavEncodings), std::end(kWavEncodings),
                                     [&](const WavEncoding& e) { return e.name == name; });
    if (found == std::end(kWavEncodings))
        std::abort();
    return *found;
}

// The encodings whose decoder cannot seek.
inline std::vector<WavEncoding> unseekableWavEncodings() {
    std::vector<WavEncoding> out;
    std::copy_if(std::begin(kWavEncodings), std::end(kWavEncodings), std::back_inserter(out),
                 [](const WavEncoding& e) { return !e.seekable; });
    return out;
}

}  // namespace tambrel::test
