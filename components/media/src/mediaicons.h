#pragma once

#include <QIcon>

namespace tambrel::media {

enum class MediaButton { Prev, Next, Play, Pause, Back, Step, Stop, Record, Eject };
inline constexpr int kMediaButtonCount = 9;

// The usual media symbol of a button, drawn for the normal and the disabled
// state so it looks the same under every style.
QIcon mediaIcon(MediaButton button);

}  // namespace tambrel::media
