#include <formsrt/forms/picturebox.h>

#include <formsrt/forms/container.h>

namespace formsrt {

// The container inside: a click on it outside its controls is the picture
// box's click.
class PictureBox::Surface : public Container {
public:
    explicit Surface(PictureBox* owner) : owner_(owner) {}

protected:
    void surfaceClicked() override { emit owner_->clicked(); }

private:
    PictureBox* owner_;
};

PictureBox::PictureBox(Container* container, const QString& name)
    : Control(container, name), inner_(std::make_unique<Surface>(this)) {
    attachWidget(inner_->surface());
    setBorderStyle(1);
}

PictureBox::~PictureBox() = default;

Container* PictureBox::inner() const {
    return inner_.get();
}

int PictureBox::borderStyle() const {
    return inner_->borderStyle();
}

void PictureBox::setBorderStyle(int style) {
    inner_->setBorderStyle(style);
}

void PictureBox::render() {
    // Set again only when changed: a new back colour clears persistent
    // drawing.
    if (inner_->font() != font())
        inner_->setFont(font());
    if (inner_->backColor() != backColor())
        inner_->setBackColor(backColor());
}

}  // namespace formsrt
