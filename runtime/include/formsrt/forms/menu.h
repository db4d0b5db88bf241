#pragma once
// A menu of a form's menu bar or an item of a menu. Captions are shown as
// written: an '&' is a plain character, not an access key.

#include <QObject>
#include <QString>
#include <memory>

#include <formsrt/formsrt_export.h>

class QAction;

namespace formsrt {

class FORMSRT_EXPORT MenuItem : public QObject {
    Q_OBJECT
public:
    ~MenuItem() override;

    QString name() const;
    QString caption() const;
    void setCaption(const QString& caption);
    bool enabled() const;
    void setEnabled(bool enabled);
    bool visible() const;
    void setVisible(bool visible);

    // Adds an item to this menu (it becomes a menu if it was a plain item).
    MenuItem* addItem(const QString& name, const QString& caption);
    MenuItem* item(const QString& name) const;  // names matched without regard to case

    QAction* action() const;

signals:
    void clicked();

private:
    friend class Form;
    MenuItem(QObject* parent, const QString& name, const QString& caption);

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
