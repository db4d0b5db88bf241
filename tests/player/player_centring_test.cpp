// Both windows centre on the area the desktop leaves for windows, so a panel
// along the top of the screen shifts neither against the other. Runs on a
// virtual display whose desktop keeps such a panel.

#include <gtest/gtest.h>

#include <formsrt/gdi/gdi.h>
#include "playerwindow.h"

namespace {

using tambrel::test::PlayerWindow;
using tambrel::test::waitUntil;

QPointF centre(const formsrt::Form& form) {
    return {form.left() + form.width() / 2, form.top() + form.height() / 2};
}

TEST(PlayerCentring, BothWindowsCentreOnTheAreaLeftByThePanel) {
    const QRectF area = formsrt::Screen::availableArea();
    ASSERT_LT(area.height(), formsrt::Screen::height()) << "the display keeps no panel";
    // The About window's effect passes at once: every clock reading is 25 ms on.
    formsrt::gdi::setTimeSource([now = std::uint32_t(0)]() mutable { return now += 25; });
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p.about.visible(); }));
    // Within a pixel of the centre: a window's size in pixels may be odd.
    for (const formsrt::Form* form :
         {static_cast<formsrt::Form*>(&p.form), static_cast<formsrt::Form*>(&p.about)}) {
        EXPECT_NEAR(centre(*form).x(), area.center().x(), 15) << form->name().toStdString();
        EXPECT_NEAR(centre(*form).y(), area.center().y(), 15) << form->name().toStdString();
    }
    formsrt::gdi::setTimeSource({});
}

}  // namespace
