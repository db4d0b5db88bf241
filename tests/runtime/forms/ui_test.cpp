// A window's rows create the controls they describe. Their styles are the
// typed values, so a row cannot hold a style outside its control's range, and
// a style left out is what a new control of the kind has.
#include <gtest/gtest.h>

#include <QWidget>

#include <formsrt/forms/enums.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/forms/ui.h>

using namespace formsrt;

namespace {

// Whether a row can be written with its style given as a Value.
template <typename Row, typename Value>
concept BorderFrom = requires(Value value) {
    // A value of the wrong type makes this expression invalid, which turns the concept false
    // instead of stopping the build. That lets the assertions below state that something must not
    // compile.
    Row{.name = "", .border = value};
};
// Only the label row is tested for an alignment, so the row type is fixed here and the value's
// type alone varies.
template <typename Value>
concept AlignmentFrom = requires(Value value) {
    ui::Label{.name = "", .alignment = value};
};

// Each assertion checks both directions. The enum must be accepted, so a false result for int
// comes from its type and not from a renamed field or a row that can no longer be written at all.
static_assert(BorderFrom<ui::Label, BorderStyle> && !BorderFrom<ui::Label, int>);
static_assert(BorderFrom<ui::PictureBox, BorderStyle> && !BorderFrom<ui::PictureBox, int>);
static_assert(AlignmentFrom<Alignment> && !AlignmentFrom<int>);

struct LabelCase {
    BorderStyle border;
    Alignment alignment;
};

class LabelRow : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelRow, GivesTheLabelItsStyles) {
    Form form("frmTest");
    const Label* label = ui::add(form, ui::Label{.name = "lblTest",
                                                 .at = {0, 0, 1500, 300},
                                                 .border = GetParam().border,
                                                 .alignment = GetParam().alignment});
    // The control reports its style as a number, so the row's enum value is cast before the two
    // are compared.
    EXPECT_EQ(label->borderStyle(), static_cast<int>(GetParam().border));
    EXPECT_EQ(label->alignment(), static_cast<int>(GetParam().alignment));
}

// Both fields change from case to case. A row that ignored its border would give the same style
// three times and fail, since the cases ask for FixedSingle, None and FixedSingle.
INSTANTIATE_TEST_SUITE_P(Styles, LabelRow,
                         testing::Values(LabelCase{BorderStyle::FixedSingle, Alignment::Center},
                                         LabelCase{BorderStyle::None, Alignment::Right},
                                         LabelCase{BorderStyle::FixedSingle, Alignment::Left}));

class PictureBoxRow : public testing::TestWithParam<BorderStyle> {};

TEST_P(PictureBoxRow, GivesThePictureBoxItsBorder) {
    Form form("frmTest");
    const PictureBox* box = ui::add(
        form, ui::PictureBox{.name = "Picture1", .at = {0, 0, 900, 900}, .border = GetParam()});
    EXPECT_EQ(box->borderStyle(), static_cast<int>(GetParam()));
}

// With two different borders, a style fixed by the control itself cannot pass both cases.
INSTANTIATE_TEST_SUITE_P(Borders, PictureBoxRow,
                         testing::Values(BorderStyle::None, BorderStyle::FixedSingle));

TEST(Rows, StylesLeftOutAreANewControlsOwn) {
    Form form("frmTest");
    // This label is constructed directly, without a row, so it shows the control's own styles.
    // Comparing with it keeps the default values out of the test, and a changed default needs no
    // edit here.
    const Label fresh(&form, "lblFresh");
    const Label* label = ui::add(form, ui::Label{.name = "lblTest", .at = {0, 0, 1500, 300}});
    EXPECT_EQ(label->borderStyle(), fresh.borderStyle());
    EXPECT_EQ(label->alignment(), fresh.alignment());

    const PictureBox freshBox(&form, "picFresh");
    const PictureBox* box =
        ui::add(form, ui::PictureBox{.name = "Picture1", .at = {0, 0, 900, 900}});
    EXPECT_EQ(box->borderStyle(), freshBox.borderStyle());
}

}  // namespace

namespace {

// The rows' tab indexes order the controls whatever order they are added in;
// those without one follow in the order they were added.
TEST(Rows, TabIndexesOrderTheControlsWhateverTheOrderAdded) {
    // The indexes are given in the order 5, 0, 2 and then 1, with two labels that have none.
    // Sorted, that is 0, 1, 2, 5, followed by lblFirst and lblSecond in the order they were added.
    Form form("frmTest");
    ui::add(form, ui::Label{.name = "lblFirst", .at = {0, 0, 100, 100}});
    ui::add(form,
            ui::ScrollBar{.name = "hsbLast", .at = {0, 0, 100, 100}, .access = {.tabIndex = 5}});
    ui::add(form,
            ui::TextBox{.name = "txtZero", .at = {0, 0, 100, 100}, .access = {.tabIndex = 0}});
    ui::add(form, ui::Label{.name = "lblSecond", .at = {0, 0, 100, 100}});
    ui::add(form,
            ui::PictureBox{.name = "picTwo", .at = {0, 0, 100, 100}, .access = {.tabIndex = 2}});
    // A hosted control takes its widget as a separate argument. It is added without a tab index,
    // so the index it gets afterwards has to move it.
    Control* late =
        ui::add(form, ui::Hosted{.name = "barOne", .at = {0, 0, 100, 100}}, new QWidget);
    // An index applied after the control was added counts like one given in the row: 1 puts barOne
    // between txtZero at 0 and picTwo at 2.
    ui::apply(form, *late, {.tabIndex = 1});

    QStringList order;
    // The order is read from the form's own list of controls, so that list must follow the tab
    // indexes.
    for (const Control* c : form.controls())
        order << c->name();
    EXPECT_EQ(order,
              (QStringList{"txtZero", "barOne", "picTwo", "hsbLast", "lblFirst", "lblSecond"}));
}

TEST(Rows, GiveTheAccessibleNameAndDescription) {
    Form form("frmTest");
    const auto* bar = ui::add(
        form, ui::ScrollBar{.name = "hsbPosition",
                            .at = {0, 0, 100, 100},
                            .access = {.name = "Position", .description = "Played, in percent"}});
    // The row gives a caption and a description but no accessible name, to show that the caption
    // is not copied into the widget's accessible name.
    const auto* label = ui::add(form, ui::Label{.name = "lblTitle",
                                                .at = {0, 0, 100, 100},
                                                .caption = "Song",
                                                .access = {.description = "The title"}});
    EXPECT_EQ(bar->widget()->accessibleName(), QStringLiteral("Position"));
    EXPECT_EQ(bar->widget()->accessibleDescription(), QStringLiteral("Played, in percent"));
    EXPECT_TRUE(label->widget()->accessibleName().isEmpty());  // read by its caption
    EXPECT_EQ(label->widget()->accessibleDescription(), QStringLiteral("The title"));
}

}  // namespace
