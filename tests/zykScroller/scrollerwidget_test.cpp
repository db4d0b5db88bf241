// zyk::ScrollerWidget, the control as a plain Qt widget: placed in a layout,
// driven through its properties (as Designer and .ui forms do), its events
// as signals; a .ui form that uses it, built by uic; and Designer's plugin,
// loaded as Designer loads it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <formsrt/core/units.h>
#include <formsrt/ole/host/loader.h>
#include <zykScroller/scrollerwidget.h>
#include "ui_scrollerform.h"

namespace {

using zyk::ScrollerWidget;

// Looked up by name in the meta-object, so each entry must match the declared property exactly,
// case included.
constexpr const char* kProperties[] = {
    "text",      "scrolling", "scrollType", "interval",          "amount", "alignment", "border",
    "backColor", "foreColor", "autoStart",  "stopAfterOneScroll"};

TEST(ScrollerWidget, SitsInALayoutAndFillsItsPlace) {
    QWidget window;
    // Layout and scroller are children of the window, which deletes them when it leaves scope.
    auto* layout = new QVBoxLayout(&window);
    auto* scroller = new ScrollerWidget(&window);
    ASSERT_TRUE(scroller->isLoaded()) << scroller->loadError().toStdString();
    // Set before the widget has a place or is shown, so the checks below also prove that being
    // laid out and shown loses neither value.
    scroller->setText(QStringLiteral("Now playing"));
    scroller->setScrolling(true);
    layout->addWidget(scroller);
    window.resize(500, 300);
    window.show();
    // The layout settles the scroller's size only once the window is shown; sizes compared earlier
    // could be stale.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(scroller->text(), QStringLiteral("Now playing"));
    EXPECT_TRUE(scroller->isScrolling());
    // The instance is placed over the whole widget, in twips.
    const auto* site = scroller->scroller()->site();
    // Compared with the widget's own width, not the window's 500 pixels, because the layout's
    // margins take a share.
    EXPECT_EQ(site->control()->width(), formsrt::units::pixelsToTwipsX(scroller->width()));
    EXPECT_EQ(site->control()->height(), formsrt::units::pixelsToTwipsY(scroller->height()));
}

// Writes by property name and reads back through the typed control, which checks the conversions
// between Qt's types and the control's. setProperty returns true only for a declared property that
// accepts the value; a misspelt name would just make a dynamic property and return false.
TEST(ScrollerWidget, ItsPropertiesReachTheControl) {
    ScrollerWidget widget;
    ASSERT_TRUE(widget.isLoaded()) << widget.loadError().toStdString();
    EXPECT_TRUE(widget.setProperty("scrollType", ScrollerWidget::Right));
    EXPECT_TRUE(widget.setProperty("backColor", QColor(255, 0, 0)));
    EXPECT_TRUE(widget.setProperty("alignment", ScrollerWidget::AlignCenter));
    EXPECT_TRUE(widget.setProperty("amount", 30));
    const zyk::Scroller& control = *widget.scroller();
    EXPECT_EQ(control.scrollType(), zyk::ScrollType::Right);
    EXPECT_EQ(control.backColor(), 0x0000FFu);  // OLE colours are 0xBBGGRR
    EXPECT_EQ(control.alignment(), formsrt::Alignment::Center);
    EXPECT_EQ(control.amount().toInt32(), 30);
    // The way back must swap the bytes again: 0x0000FF has its red in the lowest byte and returns
    // as QColor(255, 0, 0).
    EXPECT_EQ(widget.property("backColor").value<QColor>(), QColor(255, 0, 0));
    // A new instance's settings, read through the meta-object.
    EXPECT_EQ(widget.property("text").toString(), QStringLiteral("Quillane Scroller"));
    // Not touched by the writes above, so this is still the initial value.
    EXPECT_EQ(widget.property("interval").toInt(), 50);
    EXPECT_TRUE(widget.property("autoStart").toBool());
}

TEST(ScrollerWidget, TheControlsEventsAreItsSignals) {
    ScrollerWidget widget;
    ASSERT_TRUE(widget.isLoaded());
    QSignalSpy started(&widget, &ScrollerWidget::started);
    QSignalSpy stopped(&widget, &ScrollerWidget::stopped);
    widget.startScroll();
    widget.stopScroll();
    // Counted right after the calls with no event loop run between, so the signals must be
    // delivered before startScroll and stopScroll return.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
}

TEST(ScrollerWidget, AFormWrittenWithItBuildsWithUic) {
    QWidget window;
    Ui::ScrollerForm form;
    form.setupUi(&window);
    ASSERT_TRUE(form.scroller->isLoaded());
    // Index 1 is the second item of the form's layout.
    EXPECT_EQ(form.layout->indexOf(form.scroller), 1);
    EXPECT_EQ(form.scroller->text(), QStringLiteral("From the form"));
    EXPECT_EQ(form.scroller->scrollType(), ScrollerWidget::Left);
    // 40 and the false autoStart below differ from a new instance's 50 and true, so they can only
    // have come from the form.
    EXPECT_EQ(form.scroller->interval(), 40);
    EXPECT_EQ(form.scroller->border(), ScrollerWidget::FixedSingle);
    // In 0xBBGGRR order this is full red and green without blue, which is yellow.
    EXPECT_EQ(form.scroller->scroller()->foreColor(), 0x00FFFFu);
    EXPECT_FALSE(form.scroller->autoStart());
}

TEST(ScrollerWidget, DesignersPluginOffersItWithItsProperties) {
    QPluginLoader loader(QStringLiteral(ZYK_DESIGNER_PLUGIN));
    QObject* instance = loader.instance();
    ASSERT_TRUE(instance) << loader.errorString().toStdString();
    // Works through the interface's declared id, so the test needs no knowledge of the plugin's
    // own class.
    auto* entry = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), QStringLiteral("zyk::ScrollerWidget"));
    EXPECT_EQ(entry->includeFile(), QStringLiteral("zykScroller/scrollerwidget.h"));
    EXPECT_FALSE(entry->isContainer());
    // The class named in the XML must equal name() above, or Designer cannot match the dropped
    // widget to this plugin.
    EXPECT_TRUE(entry->domXml().contains(QStringLiteral("class=\"zyk::ScrollerWidget\"")));

    QWidget parent;
    QWidget* made = entry->createWidget(&parent);
    // qobject_cast compares meta-objects, so this also requires the plugin and the test to share
    // one ScrollerWidget class, not a copy each.
    ASSERT_TRUE(qobject_cast<ScrollerWidget*>(made));
    const QMetaObject* meta = made->metaObject();
    for (const char* name : kProperties) {
        const int index = meta->indexOfProperty(name);
        // Stops here when the name is unknown, as property(-1) would only give an invalid entry to
        // the checks below.
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(meta->property(index).isDesignable()) << name;
        EXPECT_TRUE(meta->property(index).isWritable()) << name;
    }
    // As an enum, the property is offered in Designer as a list of names instead of a bare number.
    EXPECT_TRUE(meta->property(meta->indexOfProperty("scrollType")).isEnumType());
}

}  // namespace
