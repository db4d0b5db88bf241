// Tab order: the order controls are made in, changed by TabIndex; Tab skips
// hidden, disabled and focusless controls; the form opens on the first. The
// focus shows as a frame in the highlight colour.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <formsrt/core/error.h>
#include <formsrt/forms/accessible.h>
#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/focusoverlay.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/line.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/forms/textbox.h>
#include "focuslook.h"

using namespace formsrt;

namespace {

// Checks which control holds the keyboard focus and where Tab sends it. The tests share this form;
// its members are declared in creation order, which gives the starting tab order, and the form
// comes first so it is built before its controls and destroyed after them. Some tests ask the form
// for its tab stops without showing it. Others show it, wait for the window, then move the real
// focus with keys or setFocus and read it back through focused().
struct PlayerLikeForm {
    Form form{"frmTambrelMM"};
    Label title{&form, "lblTitle"};
    CommandButton button{&form, "cmdDeviceWave"};
    Line tick{&form, "Line2"};
    TextBox path{&form, "txtGetWaveFile"};
    PictureBox picture{&form, "Picture1"};
    CommandButton inner{picture.inner(), "cmdInner"};
    CommandButton disabled{&form, "cmdDisabled"};
    ScrollBar position{&form, "hsbPosition"};

    PlayerLikeForm() {
        form.setClientSize(6840, 2310);
        int row = 0;
        // Each control gets its own row: a step of 300 twips with a height of 285 leaves a gap of
        // 15, so siblings do not overlap.
        for (Control* c : form.allControls())
            c->move(0, 300.0 * row++, 1200, 285);
        path.setVisible(false);
        disabled.setEnabled(false);
    }
};

// Finds the control whose widget is, or contains, Qt's focus widget, since the focus may sit on a
// child of the control's widget. Containers are passed over through inner(): a picture box is also
// an ancestor of the focused button inside it and would match too. Null means that nothing on the
// form has the focus.
Control* focused(Form& form) {
    for (Control* c : form.allControls()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (c->widget() == focus || c->widget()->isAncestorOf(focus)) && !c->inner())
            return c;
    }
    return nullptr;
}

TEST(Focus, TabSkipsHiddenDisabledAndFocuslessControls) {
    PlayerLikeForm f;
    // Hiding the picture box takes the button inside it out of the order as well, which leaves two
    // stops: button and position. Tab from position therefore wraps to button, and Backtab from
    // button wraps to position.
    f.picture.setVisible(false);
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.window()));
    // The focus can arrive after the window becomes active, and the key clicks below need a
    // non-null focus widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused(f.form) != nullptr; }, 5000));
    EXPECT_EQ(focused(f.form), &f.button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(f.form), &f.position);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(f.form), &f.button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(f.form), &f.position);
    f.form.unload();
}

TEST(Focus, ShownControlsJoinTheOrderInTheirPlace) {
    PlayerLikeForm f;
    // The form is not shown in this test, so the order has to follow each control's own visible
    // and enabled settings, not what is on screen.
    EXPECT_EQ(f.form.firstTabStop(), &f.button);
    EXPECT_EQ(f.form.nextTabStop(&f.button), &f.inner);  // inside the picture box
    f.path.setVisible(true);
    EXPECT_EQ(f.form.nextTabStop(&f.button), &f.path);
    EXPECT_EQ(f.form.nextTabStop(&f.path), &f.inner);
    EXPECT_EQ(f.form.nextTabStop(&f.inner), &f.position);
    EXPECT_EQ(f.form.nextTabStop(&f.position), &f.button);
    // With false the search runs backwards, and from the first stop it wraps to the last.
    EXPECT_EQ(f.form.nextTabStop(&f.button, false), &f.position);
}

TEST(Focus, TabIndexMovesAControlAndRenumbersTheOthers) {
    PlayerLikeForm f;
    EXPECT_EQ(f.button.tabIndex(), 1);
    // Index 6 on the last of eight controls means that one of them takes no index.
    EXPECT_EQ(f.position.tabIndex(), 6);
    // Moving position from 6 to 0 pushes those before it up by one: title goes from 0 to 1, button
    // from 1 to 2.
    f.position.setTabIndex(0);
    EXPECT_EQ(f.position.tabIndex(), 0);
    EXPECT_EQ(f.title.tabIndex(), 1);
    EXPECT_EQ(f.button.tabIndex(), 2);
    EXPECT_EQ(f.form.firstTabStop(), &f.position);
    f.position.setTabIndex(100);  // past the end: last
    EXPECT_EQ(f.position.tabIndex(), 6);
    try {
        f.position.setTabIndex(-1);
        // Reached only if nothing was thrown; without it a setter that accepts -1 would pass the
        // test unnoticed.
        ADD_FAILURE() << "negative tab index accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
    }
}

TEST(Focus, SetFocusOnAHiddenControlIsAnInvalidProcedureCall) {
    PlayerLikeForm f;
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.window()));
    try {
        f.path.setFocus();
        ADD_FAILURE() << "hidden control took the focus";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    f.form.unload();
}

// Whatever the style draws, the focused picture button and scroll bar show
// a frame in the palette's highlight colour, and lose it with the focus.
TEST(Focus, PictureButtonAndScrollBarFrameTheirFocus) {
    PlayerLikeForm f;
    QPixmap notes(25, 26);
    notes.fill(QColor(0xc0, 0xc0, 0xc0));
    f.button.setPicture(notes);
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.window()));
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (Control* control :
         {static_cast<Control*>(&f.button), static_cast<Control*>(&f.position)}) {
        SCOPED_TRACE(control->name().toStdString());
        QWidget& widget = *control->widget();
        // Parking the focus on a third control gives an unfocused picture to compare with, both
        // before and after.
        f.inner.setFocus();
        const QImage unfocused = widget.grab().toImage();
        const int before = tambrel::test::highlightPixels(widget);
        control->setFocus();
        ASSERT_TRUE(widget.hasFocus());
        EXPECT_NE(widget.grab().toImage(), unfocused);
        // At 15 twips a pixel the widget is 80 by 19, so the count must rise by more than 160. The
        // top and bottom edges alone give 160; a closed frame one pixel thick gives 194.
        EXPECT_GT(tambrel::test::highlightPixels(widget), before + 2 * widget.width());
        f.inner.setFocus();
        EXPECT_EQ(widget.grab().toImage(), unfocused);
    }
    f.form.unload();
}

TEST(Focus, GotFocusComesWhenTheControlReceivesTheFocus) {
    PlayerLikeForm f;
    f.path.setVisible(true);
    // Locked text must still be able to take the focus.
    f.path.setLocked(true);
    int got = 0;
    QObject::connect(&f.path, &Control::gotFocus, [&] { ++got; });
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.window()));
    f.path.setFocus();
    // Waits for exactly one signal; a second one arriving with the first would make this time out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got == 1; }, 5000));
    EXPECT_EQ(focused(f.form), &f.path);
    f.form.unload();
}

// A picture box that shows focus held by a box outside it frames its own
// surface in the highlight colour, and only then.
TEST(Focus, AContainerShowsTheFocusOfAHiddenPartOnlyWhenAsked) {
    PlayerLikeForm f;
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.window()));
    QWidget& surface = *f.picture.inner()->surface();
    const QImage plain = surface.grab().toImage();
    const int before = tambrel::test::highlightPixels(surface);
    f.picture.inner()->setShowsFocus(true);
    EXPECT_GT(tambrel::test::highlightPixels(surface), before + 2 * surface.width());
    f.picture.inner()->setShowsFocus(false);
    EXPECT_EQ(surface.grab().toImage(), plain);
    f.form.unload();
}

// A widget covered by its child and clipped by its parent shows the focus
// around the part that shows, above the child, while the focus is inside
// it; without the focus it looks as before.
TEST(Focus, AnOverlayFramesTheShownPartOfACoveredWidgetWhileItHasTheFocus) {
    PlayerLikeForm f;
    QWidget* clip = f.picture.inner()->surface();
    auto* covered = new QWidget(clip);
    covered->setGeometry(-10, -10, clip->width() + 40, clip->height() + 40);
    auto* cover = new QPushButton(covered);
    cover->setGeometry(covered->rect());
    new FocusOverlay(covered);
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.window()));
    f.button.setFocus();
    const QImage unfocused = clip->grab().toImage();
    const int before = tambrel::test::highlightPixels(*clip);
    cover->setFocus();
    ASSERT_TRUE(cover->hasFocus());
    EXPECT_GT(tambrel::test::highlightPixels(*clip), before + 2 * clip->width());
    // The frame runs along the clip's edges, where the shown part ends.
    const QImage framed = clip->grab().toImage();
    const QRgb highlight = clip->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(framed.pixel(clip->width() / 2, 0), highlight);
    EXPECT_EQ(framed.pixel(0, clip->height() / 2), highlight);
    EXPECT_EQ(framed.pixel(clip->width() - 1, clip->height() / 2), highlight);
    f.button.setFocus();
    EXPECT_EQ(clip->grab().toImage(), unfocused);
    f.form.unload();
}

// A box that holds the focus for another widget is read as that widget's
// text under its host's name, at its place.
TEST(Focus, AFocusHolderIsReadAsTheTextItStandsFor) {
    PlayerLikeForm f;
    f.path.setText("Text1");  // Qt reads it as an edit before it is told
    f.picture.widget()->setAccessibleName("Song title");
    f.picture.widget()->setAccessibleDescription("What plays");
    QString shown = "Major Chord";
    accessible::readAs(f.path.widget(), f.picture.inner()->surface(), [&] { return shown; });
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(f.path.widget());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "Song title");
    EXPECT_EQ(read->text(QAccessible::Description), "What plays");
    EXPECT_EQ(read->text(QAccessible::Value), "Major Chord");
    shown = "Minor Chord";
    EXPECT_EQ(read->text(QAccessible::Value), "Minor Chord");
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.window()));
    const QWidget* at = f.picture.inner()->surface();
    EXPECT_EQ(read->rect(), QRect(at->mapToGlobal(QPoint(0, 0)), at->size()));
    f.form.unload();
}

}  // namespace
