#pragma once
// A component control placed on a form: the host's site (ambient
// properties, property-changed notices, the event sink) and the extender
// that wraps the instance. The extender answers Name, Visible, Left, Top,
// Width, Height and TabIndex itself and passes every other dispatch id on
// to the control.
//
//   OleControlSite site(form, {QStringLiteral("lblScroll1"), kClassId,
//                              QStringLiteral("Scroller.zykScroller"), storedBag});
//   site.move(1080, 0, 4680, 735);
//   site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
//   site.setProperty(0x68030000, Variant::fromBool(true));  // the control's own
//
// The site MUST be destroyed before its container: it detaches the control
// (unadvise, setSite(nullptr)), releases it and then frees unused modules.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <formsrt/core/propertybag.h>
#include <formsrt/core/variant.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/control.h>
#include <formsrt/formsrt_export.h>
#include <formsrt/ole/abi/guid.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/host/latebound.h>

namespace formsrt::ole {

class FORMSRT_EXPORT OleControlSite : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString name;
        Guid classId;
        QString progId;                     // for messages and as stored
        std::optional<PropertyBag> stored;  // none: a new instance (initialised)
        bool userMode = true;               // the ambient run-mode flag
    };

    // Creates the instance by class id, hands it the stored bag (or
    // initialises it), and places it on container, hidden, at 0, 0 with the
    // stored "_extentx"/"_extenty" size. Raises CreateError when it cannot be
    // created, or the error the control raised while reading its settings.
    OleControlSite(Container* container, Options options);
    ~OleControlSite() override;

    QString name() const;
    Guid classId() const;
    // The place, size, visibility and tab order of the instance on its form.
    Control* control() const;
    // The control's own dispatch interface, without the extender.
    IDispatch* object() const;

    // Late-bound calls through the extender, raising RuntimeError as
    // LateBound does (438, 450, 13, or the control's own error).
    DispId idOfName(const QString& name) const;
    Variant property(DispId id) const;
    Variant property(const QString& name) const { return property(idOfName(name)); }
    void setProperty(DispId id, const Variant& value);
    void setProperty(const QString& name, const Variant& value) {
        setProperty(idOfName(name), value);
    }
    void setPropertyRef(DispId id, const Variant& object);
    Variant call(DispId id, std::span<const Variant> args = {});
    Variant call(const QString& name, std::span<const Variant> args = {}) {
        return call(idOfName(name), args);
    }

    // Place and size in twips, exactly as set; the control is told its new
    // size (its resize notification) every time.
    void move(double left, double top, double width, double height);
    void setVisible(bool visible);

    // The form's stored copy of the instance's settings, and whether a
    // property-changed notice arrived since it was last stored.
    const PropertyBag& storedBag() const;
    bool isChanged() const;
    // Asks the control to write its settings into a new bag, after the
    // host's "_extentx" and "_extenty" (HIMETRIC); that bag becomes the
    // stored copy. Raises the control's error, leaving the stored copy.
    const PropertyBag& save();

signals:
    // An event the control raised, delivered while the control waits.
    void controlEvent(formsrt::ole::DispId id, const std::vector<formsrt::Variant>& args);
    // A property-changed notice from the control.
    void propertyChanged(formsrt::ole::DispId id);
    // The control raised an error while handling its show notification,
    // which comes from the window system and has no caller to raise to.
    void notificationFailed(int number, const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt::ole
