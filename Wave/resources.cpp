#include "resources.h"

namespace tambrel {

namespace {
#include "resources/notes.xpm"
#include "resources/tambrel.xpm"
}  // namespace

// One of each for the whole program: every new QIcon would put renderings of
// its own into Qt's pixmap cache, so each window opened kept a few more.
QIcon programIcon() {
    static const QIcon icon{QPixmap(tambrel_xpm)};
    return icon;
}

QPixmap notesPicture() {
    static const QPixmap picture(notes_xpm);
    return picture;
}

}  // namespace tambrel
