#pragma once
// A picture on its container; it takes the picture's size and no focus.

#include <QPixmap>
#include <QString>

#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Image : public Control {
    Q_OBJECT
public:
    Image(Container* container, const QString& name);

    QPixmap picture() const;
    void setPicture(const QPixmap& picture);
};

}  // namespace formsrt
