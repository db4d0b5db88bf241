// Persistent drawing: what code draws on a form's backing image shows and
// stays across repaints and growing; a new back colour or turning it off
// clears it; a surface nothing was drawn on shows its back colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <formsrt/forms/form.h>

using namespace formsrt;

namespace {

constexpr OleColor kRed = 0x000000FF;
constexpr OleColor kGreen = 0x0000FF00;
const QRect kDrawn(10, 10, 20, 20);

struct Case {
    const char* name;
    void (*act)(Form& form);
    QRgb inside;   // a pixel of kDrawn
    QRgb outside;  // a pixel away from it
};

void drawBlue(Form& form) {
    QPainter(form.image()).fillRect(kDrawn, Qt::blue);
    form.refresh();
}

const Case kCases[] = {
    {"nothing drawn", [](Form&) {}, qRgb(255, 0, 0), qRgb(255, 0, 0)},
    {"a new back colour, nothing drawn", [](Form& form) { form.setBackColor(kGreen); },
     qRgb(0, 255, 0), qRgb(0, 255, 0)},
    {"drawn", drawBlue, qRgb(0, 0, 255), qRgb(255, 0, 0)},
    {"drawn, then grown",
     [](Form& form) {
         drawBlue(form);
         form.setClientSize(form.scaleWidth() * 2, form.scaleHeight() * 2);
     },
     qRgb(0, 0, 255), qRgb(255, 0, 0)},
    {"drawn, then a new back colour",
     [](Form& form) {
         drawBlue(form);
         form.setBackColor(kGreen);
     },
     qRgb(0, 255, 0), qRgb(0, 255, 0)},
    {"drawn, then off and on again",
     [](Form& form) {
         drawBlue(form);
         form.setAutoRedraw(false);
         form.setAutoRedraw(true);
     },
     qRgb(255, 0, 0), qRgb(255, 0, 0)},
};

class AutoRedraw : public testing::TestWithParam<Case> {};

TEST_P(AutoRedraw, ShowsWhatWasDrawnOnTheBackColour) {
    Form form("frmTest");
    form.setBackColor(kRed);
    form.setAutoRedraw(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    SCOPED_TRACE(GetParam().name);
    GetParam().act(form);
    QApplication::processEvents();
    const QImage shown = form.surface()->grab().toImage();
    const QPoint away(shown.width() - 5, shown.height() - 5);
    EXPECT_EQ(shown.pixel(kDrawn.center()), GetParam().inside);
    EXPECT_EQ(shown.pixel(away), GetParam().outside);
}

INSTANTIATE_TEST_SUITE_P(Steps, AutoRedraw, testing::ValuesIn(kCases));

}  // namespace
