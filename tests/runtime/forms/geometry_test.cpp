// Places and sizes in twips: kept exactly as set, widgets at the rounded
// pixel (15 twips a pixel on the offscreen screen), children clipped by
// their picture box.
#include <gtest/gtest.h>

#include <QTest>

#include <formsrt/core/error.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/textbox.h>

using namespace formsrt;

namespace {

// Checks that positions and sizes keep their twips while the widgets land on whole pixels. Each
// test builds its own form, sets geometry through the controls and compares two views of it: the
// property values, which must come back unrounded, and the Qt widget's geometry in pixels. The
// later tests add what shifts or cuts that geometry: a menu bar, a picture box's border and
// clipping by parents.
struct Place {
    double twips;
    int pixel;  // at 15 twips a pixel, halves to even
};

// Holds no state; it only hands each Place to the test below.
class TwipsExactness : public testing::TestWithParam<Place> {};

TEST_P(TwipsExactness, ReadsBackAsSetAndPlacesAtTheRoundedPixel) {
    // The expected pixels in the table hold only at this scale, so a different screen stops the
    // test here.
    ASSERT_EQ(units::twipsPerPixelY(), 15);
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    box.move(1800, GetParam().twips, 1935, 1215);
    EXPECT_EQ(box.top(), GetParam().twips);
    EXPECT_EQ(box.widget()->y(), GetParam().pixel);
    // Setting the left alone must not disturb the top, which is read again below.
    box.setLeft(GetParam().twips);
    EXPECT_EQ(box.left(), GetParam().twips);
    EXPECT_EQ(box.top(), GetParam().twips);
    EXPECT_EQ(box.widget()->x(), GetParam().pixel);
}

// 100 / 15 is 6.67 and gives 7. The two halves tell the rounding rule: 97.5 / 15 = 6.5 goes down
// to 6, while 112.5 / 15 = 7.5 goes up to 8. Negative places count as well: -285 / 15 = -19.
INSTANTIATE_TEST_SUITE_P(Places, TwipsExactness,
                         testing::Values(Place{100, 7}, Place{98, 7}, Place{97.5, 6},
                                         Place{112.5, 8}, Place{90, 6}, Place{105, 7},
                                         Place{-180, -12}, Place{-285, -19}, Place{0, 0}));

TEST(Geometry, AStepOfTwoAndAHalfFromAHundredKeepsItsFraction) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    box.setTop(100);
    // Were the top read back from the widget, 100 would return as pixel 7, or 105 twips, and the
    // step would end at 102.5.
    box.setTop(box.top() - 2.5);
    EXPECT_EQ(box.top(), 97.5);
    box.setTop(98);
    EXPECT_EQ(box.top(), 98);
}

TEST(Geometry, NegativeSizeIsAnInvalidPropertyValue) {
    Form form("frmTest");
    Label label(&form, "lblTitle");
    label.move(10, 20, 300, 400);
    // The unary plus turns each lambda into a plain function pointer, so both list entries have
    // one type. A width of -1 twip would round to pixel 0, so the sign has to be checked in twips.
    for (auto set : {+[](Label& l) { l.setWidth(-1); }, +[](Label& l) { l.setHeight(-15); }}) {
        try {
            set(label);
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    // A refused setter must leave the earlier size in place.
    EXPECT_EQ(label.width(), 300);
    EXPECT_EQ(label.height(), 400);
}

TEST(Geometry, ClientSizeHoldsWhicheverComesFirstTheSizeOrTheMenu) {
    // The menu bar must not eat into the client area, whether it is added before or after the size
    // is set.
    for (const bool sizeFirst : {true, false}) {
        Form form("frmTambrelMM");
        if (sizeFirst)
            form.setClientSize(6840, 2310);
        form.addMenu("myFile", "File")->addItem("myAbout", "About");
        if (!sizeFirst)
            form.setClientSize(6840, 2310);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
        EXPECT_EQ(form.scaleWidth(), 6840) << sizeFirst;
        EXPECT_EQ(form.scaleHeight(), 2310) << sizeFirst;
        form.unload();
    }
}

TEST(Geometry, ShownFormPlacesItsControlsAndClipsThePictureBox) {
    Form form("frmTambrelMM");
    form.addMenu("myFile", "File")->addItem("myAbout", "About");
    form.setClientSize(6840, 2310);
    Label title(&form, "lblTitle");
    title.move(1080, 0, 4680, 735);
    title.setBorderStyle(1);
    CommandButton button(&form, "cmdDeviceWave");
    button.move(6000, 0, 735, 705);
    PictureBox picture(&form, "Picture1");
    picture.setBorderStyle(0);
    picture.move(0, -360, 975, 1575);
    Control browser(picture.inner(), "WebBrowser1", new QWidget);
    browser.move(-180, -285, 1095, 1335);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));

    EXPECT_EQ(form.scaleWidth(), 6840);
    EXPECT_EQ(form.scaleHeight(), 2310);
    // Plain division by 15: 1080 gives 72, 4680 gives 312 and 735 gives 49.
    EXPECT_EQ(title.widget()->geometry(), QRect(72, 0, 312, 49));
    EXPECT_EQ(button.widget()->geometry(), QRect(400, 0, 49, 47));
    EXPECT_EQ(picture.widget()->geometry(), QRect(0, -24, 65, 105));
    EXPECT_EQ(browser.widget()->geometry(), QRect(-12, -19, 73, 89));
    EXPECT_EQ(title.widget()->mapTo(form.window(), QPoint(0, 0)).x(), 72);
    // What can show of the browser: inside the picture box, and below the
    // client area's top edge.
    EXPECT_EQ(browser.widget()->visibleRegion().boundingRect(), QRect(12, 43, 61, 46));
    form.unload();
}

TEST(Geometry, ABorderedContainerPlacesChildrenInsideItsBorder) {
    Form form("frmTest");
    PictureBox picture(&form, "Picture1");
    picture.move(0, 0, 1500, 1500);
    Label label(picture.inner(), "Label1");
    label.move(150, 150, 300, 300);
    // The label is already placed, so a border change has to move existing children: 150 twips is
    // pixel 10, plus one for the border.
    picture.setBorderStyle(1);
    EXPECT_EQ(label.widget()->pos(), QPoint(11, 11));
    picture.setBorderStyle(0);
    EXPECT_EQ(label.widget()->pos(), QPoint(10, 10));
    EXPECT_EQ(picture.inner()->scaleWidth(), 1500);
}

}  // namespace
