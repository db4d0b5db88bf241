#pragma once
// A picture box: a control that holds a container of its own, which its
// controls sit on. Its children are clipped to it, and it may stand partly
// outside its own container (negative places). It has one font and one back
// colour, the control's, and its container shows them.

#include <QString>
#include <memory>

#include <formsrt/forms/control.h>
#include <formsrt/forms/enums.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT PictureBox : public Control {
    Q_OBJECT
public:
    PictureBox(Container* container, const QString& name);
    ~PictureBox() override;

    // What its controls sit on.
    Container* inner() const override;

    // 0 none, 1 fixed single; another value raises 380.
    int borderStyle() const;
    void setBorderStyle(int style);
    void setBorderStyle(BorderStyle style) { setBorderStyle(static_cast<int>(style)); }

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
