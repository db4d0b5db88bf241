// The main window as it opens: captions, places at 15 twips a pixel,
// visibility, focus and Tab order; resizing; the File menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/line.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <tambrel/browser/webbrowser.h>
#include <tambrel/media/mmcontrol.h>
#include "playerwindow.h"

using tambrel::test::PlayerWindow;
using tambrel::test::waitUntil;

namespace {

// Qt gives geometry() relative to the parent widget, so a control inside a container is measured
// from that container, not from the window.
QRect pixels(const formsrt::Control* c) {
    return c->widget()->geometry();
}

TEST(PlayerLayout, WindowOpensCentredWithItsClientArea) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    EXPECT_EQ(p.form.caption(), "Tambrel");
    EXPECT_EQ(p.form.window()->windowTitle(), "Tambrel");
    EXPECT_DOUBLE_EQ(p.form.scaleWidth(), 6840);
    EXPECT_DOUBLE_EQ(p.form.scaleHeight(), 2310);
    // The same area as the two scale sizes, in pixels: 6840 / 15 = 456 and 2310 / 15 = 154.
    EXPECT_EQ(p.form.surface()->size(), QSize(456, 154));
    EXPECT_FALSE(p.form.maxButton());
    EXPECT_TRUE(p.form.minButton());
    EXPECT_FALSE(p.form.window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    // availableGeometry() leaves out panels and docks, and frameGeometry() includes the title bar,
    // so it is the whole framed window that must be centred.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint mine = p.form.window()->frameGeometry().center();
    // Within the rounding of the frame the window system adds.
    EXPECT_LE((centre - mine).manhattanLength(), 8) << mine.x() << "," << mine.y();
    EXPECT_EQ(p.form.font()->name(), "Digiface");
    EXPECT_DOUBLE_EQ(p.form.font()->size(), 8.25);
    EXPECT_EQ(p.form.font()->weight(), 700);
    // value(0) yields an invalid QSize when the icon has no sizes, so a missing icon fails the
    // comparison instead of indexing an empty list.
    EXPECT_EQ(p.form.window()->windowIcon().availableSizes().value(0), QSize(32, 32));
}

TEST(PlayerLayout, EveryControlInItsPlaceWithItsStartingLook) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    auto& f = p.form;
    // Each place is left, top, width and height in pixels within the parent. Picture1 starts at
    // -24, so its top rows are cut off by the window's edge.
    const struct {
        const char* name;
        QRect place;
        const char* caption;  // nullptr: not a label
        bool visible;
    } rows[] = {
        {"lblTitle", {72, 0, 312, 49}, "Use Button on Right to make selection", true},
        {"cmdDeviceWave", {400, 0, 49, 47}, nullptr, true},
        {"hsbPosition", {72, 48, 313, 17}, nullptr, true},
        {"Label3", {128, 72, 41, 17}, "25%", true},
        {"Label2", {248, 72, 41, 17}, "50%", true},
        {"Label4", {352, 72, 41, 17}, "75%", true},
        {"lblSongsDuration", {72, 96, 127, 28}, "Duration: 00:00", true},
        {"lblTimeRun", {216, 96, 166, 28}, "   Elapsed Time: 00:00", true},
        {"MMControl1", {112, 128, 208, 22}, nullptr, true},
        {"txtGetWaveFile", {352, 128, 89, 19}, nullptr, false},
        {"Picture1", {0, -24, 65, 105}, nullptr, false},
    };
    for (const auto& r : rows) {
        formsrt::Control* c = f.control(QString::fromLatin1(r.name));
        // Stops the test at an unknown name, since the checks below dereference the control.
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(pixels(c), r.place) << r.name;
        EXPECT_EQ(c->visible(), r.visible) << r.name;
        // A widget's isVisible() is true only while its parents are shown too, so this needs the
        // window up, and it checks the screen state apart from the control's own answer.
        EXPECT_EQ(c->widget()->isVisible(), r.visible) << r.name;
        if (r.caption) {
            // The cast gives null for anything but a Label, so a row may carry a caption only if
            // its control is one.
            EXPECT_EQ(dynamic_cast<formsrt::Label*>(c)->caption(), r.caption) << r.name;
        }
    }
    // Colours keep red in the lowest byte, then green, then blue: 0x000000FF is red, 0x0000FF00
    // green, and 0x0000FFFF, red plus green, yellow.
    EXPECT_EQ(f.ui.lblTitle->foreColor(), 0x0000FFFFu);
    EXPECT_EQ(f.ui.lblTitle->backColor(), 0u);
    EXPECT_EQ(f.ui.lblTitle->borderStyle(), 1);
    EXPECT_EQ(f.ui.lblTitle->alignment(), 2);
    EXPECT_EQ(f.ui.lblTitle->font()->name(), "Digiface");
    EXPECT_DOUBLE_EQ(f.ui.lblTitle->font()->size(), 9.75);
    EXPECT_EQ(f.ui.lblSongsDuration->foreColor(), 0x00C0C0FFu);
    EXPECT_EQ(f.ui.lblTimeRun->foreColor(), 0x0000FF00u);
    for (auto* percent : {f.ui.Label3, f.ui.Label2, f.ui.Label4}) {
        EXPECT_EQ(percent->foreColor(), 0x000000FFu);
        EXPECT_EQ(percent->font()->description(), f.font()->description());
        EXPECT_EQ(percent->borderStyle(), 0);
    }
    EXPECT_EQ(f.ui.hsbPosition->min(), 0);
    EXPECT_EQ(f.ui.hsbPosition->max(), 100);
    EXPECT_EQ(f.ui.hsbPosition->value(), 0);
    EXPECT_TRUE(f.ui.cmdDeviceWave->caption().isEmpty());
    EXPECT_EQ(f.ui.cmdDeviceWave->picture().size(), QSize(25, 26));
    EXPECT_EQ(f.ui.cmdDeviceWave->toolTipText(), "Wave");
    EXPECT_TRUE(f.ui.txtGetWaveFile->text().isEmpty());

    // The tick lines: 960 to 1200 under the bar, red, one pixel.
    const struct {
        formsrt::Line* line;
        double x;
    } ticks[] = {{f.ui.Line2, 1800}, {f.ui.Line1, 3480}, {f.ui.Line3, 5040}};
    // Line coordinates are in twips, unlike the pixel places above: x 1800 is pixel 120, and 960
    // to 1200 is pixel 64 to 80. Equal x1 and x2 make the line vertical.
    for (const auto& t : ticks) {
        EXPECT_DOUBLE_EQ(t.line->x1(), t.x);
        EXPECT_DOUBLE_EQ(t.line->x2(), t.x);
        EXPECT_DOUBLE_EQ(t.line->y1(), 960);
        EXPECT_DOUBLE_EQ(t.line->y2(), 1200);
        EXPECT_EQ(t.line->borderColor(), 0x000000FFu);
        EXPECT_EQ(t.line->borderWidth(), 1);
        EXPECT_TRUE(t.line->widget()->isVisible());
    }

    // The browser sits inside the frame, hidden with it.
    formsrt::Control* browser = f.ui.Picture1->inner()->control("WebBrowser1");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->widget(), f.ui.WebBrowser1);
    EXPECT_FALSE(browser->visible());
    EXPECT_TRUE(f.ui.WebBrowser1->locationUrl().isEmpty());

    // The marquee has the title's rectangle and stays hidden.
    ASSERT_NE(f.ui.lblScroll1, nullptr);
    // The same rectangle as lblTitle's row above, so either one can stand in the other's place.
    EXPECT_EQ(pixels(f.ui.lblScroll1->control()), QRect(72, 0, 312, 49));
    EXPECT_FALSE(f.ui.lblScroll1->control()->widget()->isVisible());
}

// Walks one full round of Tab. The hidden controls, among them the marquee and the browser, are
// not stops here, so three presses lead back to the picture button.
TEST(PlayerLayout, FocusStartsOnThePictureButtonAndTabFollowsTheOrder) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QWidget* window = p.form.window();
    window->activateWindow();
    // Names the control that holds the focus. The media bar gives the focus to one of its inner
    // buttons, hence the ancestor test; the first match in allControls() wins, and "(none)" stands
    // for no focus or an unknown widget.
    auto focusedControl = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        for (formsrt::Control* c : p.form.allControls()) {
            if (focus && (c->widget() == focus || c->widget()->isAncestorOf(focus)))
                return c->name();
        }
        return QStringLiteral("(none)");
    };
    // Activation arrives through events, and focusWidget() is null until the window is active, so
    // the starting focus is waited for before any key is sent.
    ASSERT_TRUE(waitUntil([&] { return focusedControl() == "cmdDeviceWave"; }))
        << focusedControl().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), "MMControl1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), "hsbPosition");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedControl(), "cmdDeviceWave");
}

TEST(PlayerLayout, ResizingMovesOnlyTheBrowser) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    auto& f = p.form;
    // Takes the rectangles in allControls() order, without names, so two snapshots compare equal
    // only if that order holds as well as every place.
    auto places = [&] {
        std::vector<QRect> out;
        for (formsrt::Control* c : f.allControls()) {
            if (c->name() != "WebBrowser1")
                out.push_back(pixels(c));
        }
        return out;
    };
    formsrt::Control* browser = f.ui.Picture1->inner()->control("WebBrowser1");
    const auto before = places();
    // Grows the window, shrinks it below its starting client area, then sets 456 by 154, so a
    // control that drifted in one direction would show up.
    for (const QSize size : {QSize(700, 300), QSize(300, 120), QSize(456, 154)}) {
        f.window()->resize(size);
        ASSERT_TRUE(waitUntil([&] { return f.window()->size() == size; }));
        // The size can be reached before all work queued by the resize has run; this lets it
        // finish before the places are read.
        formsrt::doEvents();
        EXPECT_EQ(places(), before);
        // In twips within the picture box: -180 is 12 pixels to the left of its edge and -285 is
        // 19 above it.
        EXPECT_DOUBLE_EQ(browser->left(), -180);
        EXPECT_DOUBLE_EQ(browser->top(), -285);
        // The browser follows the form's outer width and height, not its scale sizes, so the
        // expected values are read anew after each resize.
        EXPECT_DOUBLE_EQ(browser->width(), f.width());
        EXPECT_DOUBLE_EQ(browser->height(), f.height());
        EXPECT_EQ(browser->widget()->size(), QSize(formsrt::units::twipsToPixelsX(f.width()),
                                                   formsrt::units::twipsToPixelsY(f.height())));
    }
}

TEST(PlayerLayout, FileMenuHoldsAboutAndExit) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    EXPECT_EQ(p.form.ui.myFile->caption(), "File");
    EXPECT_EQ(p.form.ui.myFile->name(), "myFile");
    EXPECT_EQ(p.form.ui.myAbout->caption(), "About");
    EXPECT_EQ(p.form.ui.MyExit->caption(), "Exit");
    const auto bars = p.form.window()->findChildren<QMenuBar*>();
    // The sizes are asserted, not just expected, because the lines after them index into these
    // lists.
    ASSERT_EQ(bars.size(), 1);
    ASSERT_EQ(bars[0]->actions().size(), 1);
    const auto items = bars[0]->actions()[0]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "About");
    EXPECT_EQ(items[1]->text(), "Exit");
    EXPECT_TRUE(items[0]->shortcut().isEmpty());
}

TEST(PlayerLayout, AboutTwiceShowsOneWindowWithoutOwner) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    // Triggers the action directly, without opening the menu; the second trigger comes only once
    // the window is up.
    p.form.ui.myAbout->action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return p.about.visible(); }));
    p.form.ui.myAbout->action()->trigger();
    // A correct second trigger leaves no new state to wait for, so pending events are run to let a
    // second window appear, if one were made, before counting.
    formsrt::doEvents();
    int aboutWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The About window carries the same title as the main window, which is therefore left out
        // by pointer.
        if (w->isVisible() && w->windowTitle() == "Tambrel" && w != p.form.window())
            ++aboutWindows;
    }
    EXPECT_EQ(aboutWindows, 1);
    // With no parent widget and no modality, the About window neither stays tied to the player nor
    // blocks input to it.
    EXPECT_EQ(p.about.window()->parentWidget(), nullptr);
    EXPECT_FALSE(p.about.window()->isModal());
}

}  // namespace
