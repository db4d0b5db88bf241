#pragma once
// The player's pictures, built into the program.

#include <QIcon>
#include <QPixmap>

namespace tambrel {

// 32 x 32, 16 colours: a sound wave on a yellow field in a green frame.
QIcon programIcon();
// 25 x 26: a beamed pair of notes on light grey, for the picture button.
QPixmap notesPicture();

}  // namespace tambrel
