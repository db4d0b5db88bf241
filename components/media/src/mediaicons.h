#pragma once

#include <tambrel/media/mmcontrol.h>

#include <QIcon>
#include <QPalette>

namespace tambrel::media {

// The usual media symbol of a button in the palette's button-text colour,
// drawn for the normal and the disabled state so it looks the same under
// every style and stays legible under a dark one.
QIcon mediaIcon(MediaButton button, const QPalette& palette);

}  // namespace tambrel::media
