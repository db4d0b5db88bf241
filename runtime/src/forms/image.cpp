/*
 * Shows a pixmap in a QLabel that takes no focus and is no tab stop.
 */
#include <formsrt/forms/image.h>

#include <QLabel>

#include <formsrt/core/units.h>

namespace formsrt {

namespace {
QLabel* label(const Control* control) {
    return static_cast<QLabel*>(control->widget());
}
}  // namespace

Image::Image(Container* container, const QString& name) : Control(container, name, new QLabel) {
    label(this)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    widget()->setFocusPolicy(Qt::NoFocus);
    setTabStop(false);
}

QPixmap Image::picture() const {
    return label(this)->pixmap();
}

void Image::setPicture(const QPixmap& picture) {
    label(this)->setPixmap(picture);
    // The place stays while the size follows the picture; a null pixmap measures 0 by 0 and so
    // asks for a zero size.
    move(left(), top(), units::pixelsToTwipsX(picture.width()),
         units::pixelsToTwipsY(picture.height()));
}

}  // namespace formsrt
