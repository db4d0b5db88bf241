#pragma once
// Qt Designer's entry for zyk::ScrollerWidget: it offers the widget in the
// widget box (group "Tambrel"), with its properties in the property editor,
// and writes forms that include <zykScroller/scrollerwidget.h>.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class ScrollerWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    using QObject::QObject;

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    QString domXml() const override;
};
