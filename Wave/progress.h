#pragma once
// How far a song has played, as the position bar shows it.

#include <cstdint>

namespace tambrel {

// position * 100 / length, rounded half to even and bounded to 0..100. The
// product is formed in 64 bits, so positions past 5 h 57 min stay exact; a
// length of 0 gives 0.
std::int16_t PercentPlayed(std::int32_t position, std::int32_t length);

}  // namespace tambrel
