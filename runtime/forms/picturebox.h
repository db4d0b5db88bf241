#pragma once
// A picture box: a control that holds a container of its own, which its
// controls sit on. Its children are clipped to it, and it may stand partly
// outside its own container (negative places). It has one font and one back
// colour, the control's, and its container shows them.

#include <QString>
#include <memory>

#include "forms/control.h"

namespace formsrt {

class PictureBox : public Control {
    Q_OBJECT
public:
    PictureBox(Container* container, const QString& name);
    ~PictureBox() override;

    // What its controls sit on.
    Container* inner() const override;

    // 0 none, 1 fixed single; another value raises 380.
    int borderStyle() const;
    void setBorderStyle(int style);

signals:
    void clicked();

protected:
    // Hands the font and the back colour to the container, which draws.
    void render() override;

private:
    class Surface;
    std::unique_ptr<Surface> inner_;
};

}  // namespace formsrt
