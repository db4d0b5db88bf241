// A self-sizing label takes the size of its caption in its font.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QMetaEnum>
#include <cmath>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/enums.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>

using namespace formsrt;

namespace {

// Checks how a label sizes itself and how its properties can be set. With autosizing on, a change
// of caption, font or border must measure the label again, and the tests compute the expected size
// from the widget's own font metrics. The later tests write the same properties by name, by plain
// int and by typed enum, and read them back by another route to show that all of them share one
// value.
TEST(Label, AutoSizeFitsTheCaptionAndFollowsTheFont) {
    Form form("frmAboutTambrel");
    Label label(&form, "Label1");
    label.move(1560, 480, 1350, 240);
    label.font()->setDescription({"MS Sans Serif", 9.75, 700});
    label.setCaption("Tambrel");
    EXPECT_EQ(label.width(), 1350);  // not sizing itself yet
    label.setAutoSize(true);
    // Taken from the widget's font after the description is applied, so the expected size holds
    // for whatever font the system substitutes.
    const QFontMetricsF metrics(label.widget()->font());
    // The advance is rounded up to a whole pixel before conversion: at 15 twips a pixel, 55.2
    // would become 56 pixels, or 840 twips.
    EXPECT_EQ(label.width(),
              units::pixelsToTwipsX(std::ceil(metrics.horizontalAdvance("Tambrel"))));
    EXPECT_EQ(label.height(), units::pixelsToTwipsY(std::ceil(metrics.height())));
    EXPECT_EQ(label.left(), 1560);
    EXPECT_EQ(label.top(), 480);
    const double small = label.width();
    // Changing the font object alone must resize the label; no label setter is called.
    label.font()->setSize(18);
    EXPECT_GT(label.width(), small);
    label.setCaption("Tambrel, by its authors");
    EXPECT_GT(label.width(), small * 2);
    EXPECT_EQ(label.widget()->width(), units::twipsToPixelsX(label.width()));
}

TEST(Label, AutoSizeCountsTheBorder) {
    Form form("frmTest");
    Label plain(&form, "Label1");
    Label framed(&form, "Label2");
    for (Label* l : {&plain, &framed}) {
        l->setCaption("Duration: 00:00");
        l->setAutoSize(true);
    }
    // The border comes after autosizing, so it must trigger a new measurement. One pixel on each
    // side adds two in each direction.
    framed.setBorderStyle(1);
    EXPECT_EQ(framed.width() - plain.width(), 2 * units::twipsPerPixelX());
    EXPECT_EQ(framed.height() - plain.height(), 2 * units::twipsPerPixelY());
}

// A host or Designer reaches the label's properties by name, and what it
// writes is what the accessors read; the typed setters write the same ints.
TEST(Label, PropertiesByNameAreTheAccessors) {
    Form form("frmTest");
    Label label(&form, "Label1");
    // Qt's setProperty returns true only for a declared property that accepts the value, so a name
    // that is not declared fails here and does not quietly become a dynamic property.
    EXPECT_TRUE(label.setProperty("caption", QStringLiteral("Duration")));
    EXPECT_TRUE(label.setProperty("alignment", 2));
    EXPECT_TRUE(label.setProperty("borderStyle", 1));
    EXPECT_TRUE(label.setProperty("autoSize", true));
    EXPECT_EQ(label.caption(), QStringLiteral("Duration"));
    EXPECT_EQ(label.alignment(), 2);
    EXPECT_EQ(label.borderStyle(), 1);
    EXPECT_TRUE(label.autoSize());

    // The other direction: typed setters write, and the reads by name must give the ints 1 and 0.
    label.setAlignment(Alignment::Right);
    label.setBorderStyle(BorderStyle::None);
    EXPECT_EQ(label.property("alignment").toInt(), 1);
    EXPECT_EQ(label.property("borderStyle").toInt(), 0);
}

// Each named value is the int the dispatch path takes, and an int outside
// the range still raises 380.
TEST(Label, TypedValuesAreTheDispatchInts) {
    // Ties the enum's key text, its typed value and the int together, so a renamed or renumbered
    // entry shows.
    struct Case {
        const char* name;
        Alignment alignment;
        int value;
    };
    const Case cases[] = {{"Left", Alignment::Left, 0},
                          {"Right", Alignment::Right, 1},
                          {"Center", Alignment::Center, 2}};
    const QMetaEnum names = QMetaEnum::fromType<Alignment>();
    Form form("frmTest");
    Label label(&form, "Label1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // keyToValue gives -1 for an unknown key, which matches none of the expected values.
        EXPECT_EQ(names.keyToValue(c.name), c.value);
        label.setAlignment(c.alignment);
        EXPECT_EQ(label.alignment(), c.value);
    }
    EXPECT_EQ(QMetaEnum::fromType<BorderStyle>().keyToValue("FixedSingle"), 1);
    try {
        // One past Center, the highest value in the table.
        label.setAlignment(3);
        ADD_FAILURE() << "alignment 3 was taken";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
    }
}

}  // namespace
