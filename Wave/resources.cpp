#include "resources.h"

namespace tambrel {

namespace {
#include "resources/notes.xpm"
#include "resources/tambrel.xpm"
}  // namespace

QIcon programIcon() {
    return QIcon(QPixmap(tambrel_xpm));
}

QPixmap notesPicture() {
    return QPixmap(notes_xpm);
}

}  // namespace tambrel
