#pragma once

namespace tambrel::media {

// The bar's buttons, left to right.
enum class MediaButton { Prev, Next, Play, Pause, Back, Step, Stop, Record, Eject };
inline constexpr int kMediaButtonCount = 9;

}  // namespace tambrel::media
