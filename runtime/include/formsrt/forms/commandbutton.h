#pragma once
// A push button with a caption and, optionally, a picture.

#include <QPixmap>
#include <QString>

#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT CommandButton : public Control {
    Q_OBJECT
public:
    CommandButton(Container* container, const QString& name);

    QString caption() const;
    void setCaption(const QString& caption);  // '&' shows as written
    QPixmap picture() const;
    void setPicture(const QPixmap& picture);  // shown at its own size

signals:
    void clicked();
};

}  // namespace formsrt
