#pragma once
// A picture box: a control that is itself a container. Its children are
// clipped to it, and it may stand partly outside its own container
// (negative places). Font, back colour and border are the container's.

#include <QString>

#include <formsrt/forms/container.h>
#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT PictureBox : public Control, public Container {
    Q_OBJECT
public:
    PictureBox(Container* container, const QString& name);

    using Container::backColor;
    using Container::font;
    using Container::setBackColor;
    using Container::setFont;

signals:
    void clicked();

protected:
    // The surface is drawn by the container side.
    void render() override {}
    void surfaceClicked() override;
};

}  // namespace formsrt
