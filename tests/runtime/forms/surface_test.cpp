// A framed surface draws its back colour and border once per look and copies
// them after: whatever changes the look (colour, border, size, enabled state,
// palette) shows at once, as it would on a surface never drawn before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <formsrt/forms/form.h>
#include <formsrt/forms/picturebox.h>

using namespace formsrt;

namespace {

constexpr OleColor kGreen = 0x0000FF00;

struct Case {
    const char* name;
    void (*act)(PictureBox& box);
};

const Case kCases[] = {
    {"a new back colour", [](PictureBox& box) { box.setBackColor(kGreen); }},
    {"the border taken off", [](PictureBox& box) { box.setBorderStyle(BorderStyle::None); }},
    {"grown", [](PictureBox& box) { box.move(0, 0, 2100, 1800); }},
    {"disabled", [](PictureBox& box) { box.setEnabled(false); }},
    {"a new palette",
     [](PictureBox& box) {
         QPalette palette = box.widget()->palette();
         palette.setColor(QPalette::WindowText, Qt::red);
         box.widget()->setPalette(palette);
     }},
};

// A framed box on a shown form, drawn once, with a change made before that
// first drawing if given.
struct Framed {
    Form form{"frmTest"};
    PictureBox box{&form, "Picture1"};
    explicit Framed(void (*change)(PictureBox&) = nullptr) {
        box.move(0, 0, 1500, 1200);
        box.setBorderStyle(BorderStyle::FixedSingle);
        if (change)
            change(box);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.window()));
        QApplication::processEvents();
    }
    ~Framed() { form.unload(); }
    QImage shown() { return box.widget()->grab().toImage(); }
};

class Surface : public testing::TestWithParam<Case> {};

TEST_P(Surface, ALookChangedShowsAsOnAFreshSurface) {
    Framed drawn;
    const QImage before = drawn.shown();
    GetParam().act(drawn.box);
    QApplication::processEvents();
    const QImage after = drawn.shown();

    Framed fresh(GetParam().act);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, fresh.shown());
}

INSTANTIATE_TEST_SUITE_P(Changes, Surface, testing::ValuesIn(kCases));

}  // namespace
