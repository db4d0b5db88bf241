#pragma once
// The application's style as it is, but for the icon every menu bar asks
// for when it is made (its extension button's arrow). The style would read
// that icon's files without naming their format, and an image read so asks
// each image-format plugin whether it knows the file: all of them are loaded
// before the first window shows. Here the same files are read as the PNG
// images they are. Alt alone also reaches the menu bar, as on the desktops
// that have it so, whatever the base style says.

#include <formsrt/formsrt_export.h>

namespace formsrt {

// Puts the style in place, once; a later call does nothing.
FORMSRT_EXPORT void useMenuBarStyle();

}  // namespace formsrt
