#include <formsrt/forms/picturebox.h>

namespace formsrt {

PictureBox::PictureBox(Container* container, const QString& name) : Control(container, name) {
    attachWidget(surface());
    setBorderStyle(1);
}

void PictureBox::surfaceClicked() {
    emit clicked();
}

}  // namespace formsrt
