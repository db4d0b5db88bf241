/*
 * Describes one custom widget to Qt Designer and creates it on request. Designer reads the name,
 * group and texts for its widget box, and starts a dropped widget from the XML. The class in that
 * XML must equal name(), and includeFile() is what generated forms include.
 */
#include "scrollerplugin.h"

#include <QIcon>

#include <zykScroller/scrollerwidget.h>

QString ScrollerWidgetPlugin::name() const {
    return QStringLiteral("zyk::ScrollerWidget");
}
QString ScrollerWidgetPlugin::group() const {
    return QStringLiteral("Tambrel");
}
QString ScrollerWidgetPlugin::toolTip() const {
    return QStringLiteral("Scrolling text");
}
QString ScrollerWidgetPlugin::whatsThis() const {
    return QStringLiteral("A block of text that moves across the widget, up, down, left or right");
}
QString ScrollerWidgetPlugin::includeFile() const {
    return QStringLiteral("zykScroller/scrollerwidget.h");
}
QIcon ScrollerWidgetPlugin::icon() const {
    return {};
}
bool ScrollerWidgetPlugin::isContainer() const {
    return false;
}
// The parent owns the new widget, so nothing here keeps or deletes it.
QWidget* ScrollerWidgetPlugin::createWidget(QWidget* parent) {
    return new zyk::ScrollerWidget(parent);
}
// A new instance's size, 5475 x 2400 twips at 15 twips a pixel.
QString ScrollerWidgetPlugin::domXml() const {
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"zyk::ScrollerWidget\" name=\"scroller\">\n"
        "  <property name=\"geometry\">\n"
        "   <rect><x>0</x><y>0</y><width>365</width><height>160</height></rect>\n"
        "  </property>\n"
        " </widget>\n"
        "</ui>\n");
}
