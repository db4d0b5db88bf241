#pragma once
// A straight line between two points of its container, in twips. A line is
// placed by its end points; it takes no focus.

#include <QString>
#include <memory>

#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Line : public Control {
    Q_OBJECT
public:
    Line(Container* container, const QString& name);
    ~Line() override;

    double x1() const;
    double y1() const;
    double x2() const;
    double y2() const;
    void setPoints(double x1, double y1, double x2, double y2);

    OleColor borderColor() const;
    void setBorderColor(OleColor color);  // 380 for an invalid colour
    int borderWidth() const;
    void setBorderWidth(int pixels);  // 1..8192, else 380

protected:
    QRect placement(const QRect& rounded) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
