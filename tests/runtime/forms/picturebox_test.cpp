// A picture box has one font and one back colour, whichever handle sets or
// reads them, and its surface shows them.
#include <gtest/gtest.h>

#include <QTest>

#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>

using namespace formsrt;

namespace {

// Checks that a picture box behaves the same whether calls go through PictureBox or through
// Control. A HandleCase pairs one setter with a colour reader and a font reader, each a template
// instance fixed to a static type, and the four cases cover every pairing of setting and reading
// type. Each run sets through one handle, reads through the chosen one, then looks at the widget's
// own pixels and font. Two further tests cover where a click goes and the font a contained label
// starts with. The colour holds red in its low byte, hence the QColor(255, 0, 0) expected of the
// grabbed pixel.
constexpr OleColor kRed = 0x000000FF;

// Each step goes through a handle of static type As: the picture box itself
// or the control it is.
template <typename As>
void setRedAt20(PictureBox& box) {
    // The static type of the reference decides which member is looked up: a setter PictureBox
    // declared over a non-virtual one of Control would run through one instance and not the other.
    As& handle = box;
    handle.setBackColor(kRed);
    handle.setFont(Font::create({.size = 20}));
}
template <typename As>
OleColor backColorOf(PictureBox& box) {
    const As& handle = box;
    return handle.backColor();
}
template <typename As>
std::shared_ptr<Font> fontOf(PictureBox& box) {
    const As& handle = box;
    return handle.font();
}

struct HandleCase {
    const char* name;
    void (*set)(PictureBox&);
    OleColor (*backColor)(PictureBox&);
    std::shared_ptr<Font> (*font)(PictureBox&);
};

class PictureBoxLook : public testing::TestWithParam<HandleCase> {};

TEST_P(PictureBoxLook, OneFontAndOneColourThroughAnyHandle) {
    Form form("frmTest");
    PictureBox box(&form, "Picture1");
    box.move(0, 0, 1500, 1500);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));

    GetParam().set(box);
    EXPECT_EQ(GetParam().backColor(box), kRed);
    // Both types are read in every case, so a setter that reached only one of two stores shows up
    // even when the case's own reader agrees with it.
    EXPECT_EQ(backColorOf<Control>(box), backColorOf<PictureBox>(box));
    const std::shared_ptr<Font> font = GetParam().font(box);
    EXPECT_DOUBLE_EQ(font->size(), 20);
    // Compares addresses: two equal but separate fonts would drift apart at the next setSize.
    EXPECT_EQ(fontOf<Control>(box).get(), fontOf<PictureBox>(box).get());
    EXPECT_EQ(box.widget()->grab().toImage().pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(box.widget()->font().pointSizeF(), 20);

    // The font object read back is the one shown: changing it shows.
    font->setSize(12);
    EXPECT_DOUBLE_EQ(box.widget()->font().pointSizeF(), 12);
    form.unload();
}

INSTANTIATE_TEST_SUITE_P(
    Handles, PictureBoxLook,
    testing::Values(HandleCase{"SetAndReadAsPictureBox", setRedAt20<PictureBox>,
                               backColorOf<PictureBox>, fontOf<PictureBox>},
                    HandleCase{"SetAsPictureBoxReadAsControl", setRedAt20<PictureBox>,
                               backColorOf<Control>, fontOf<Control>},
                    HandleCase{"SetAsControlReadAsPictureBox", setRedAt20<Control>,
                               backColorOf<PictureBox>, fontOf<PictureBox>},
                    HandleCase{"SetAndReadAsControl", setRedAt20<Control>, backColorOf<Control>,
                               fontOf<Control>}),
    [](const testing::TestParamInfo<HandleCase>& p) { return std::string(p.param.name); });

TEST(PictureBox, AClickOnItsSurfaceIsItsClick) {
    Form form("frmTest");
    PictureBox box(&form, "Picture1");
    box.move(0, 0, 1500, 1500);
    Label label(box.inner(), "Label1");
    label.move(0, 0, 300, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    int clicks = 0;
    QObject::connect(&box, &PictureBox::clicked, [&] { ++clicks; });
    // The label covers 300 twips, 20 pixels at 15 twips each, so (60, 60) is on the bare surface
    // and (5, 5) below is on the label.
    QTest::mouseClick(box.widget(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(clicks, 1);
    // A click on a control of its own is that control's.
    QTest::mouseClick(label.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    form.unload();
}

TEST(PictureBox, ItsControlsTakeACopyOfItsFont) {
    Form form("frmTest");
    PictureBox box(&form, "Picture1");
    box.setFont(Font::create({.name = "Digiface", .size = 20, .weight = 700}));
    // Created after the box's font is set, since the label takes its font when it is made.
    Label label(box.inner(), "Label1");
    EXPECT_EQ(label.font()->description(), box.font()->description());
    // Equal descriptions but different objects: a later change to one font must not restyle the
    // other.
    EXPECT_NE(label.font(), box.font());
}

}  // namespace
