// What a screen reader reads of the window: the picture button, the position
// bar with the percentage played, and the labels of the title, the duration
// and the elapsed time, read back through Qt's accessibility interfaces.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <formsrt/forms/label.h>
#include "playerwindow.h"

using namespace tambrel::test;

namespace {

QAccessibleInterface* readerView(formsrt::Control* control) {
    return QAccessible::queryAccessibleInterface(control->widget());
}

struct Spoken {
    const char* control;
    const char* name;  // nullptr: the label's caption as it stands
    const char* description;
};

class PlayerAccessible : public testing::TestWithParam<Spoken> {};

TEST_P(PlayerAccessible, NamesAndDescribesTheControl) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    const Spoken& c = GetParam();
    formsrt::Control* control = p.form.control(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* view = readerView(control);
    ASSERT_NE(view, nullptr);
    if (c.name) {
        EXPECT_EQ(view->text(QAccessible::Name), c.name);
    } else {
        // The caption is what the label shows, so it is what is read, and
        // it follows a new caption.
        auto* label = dynamic_cast<formsrt::Label*>(control);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(view->text(QAccessible::Name), label->caption());
        label->setCaption("Major Chord");
        EXPECT_EQ(view->text(QAccessible::Name), "Major Chord");
    }
    EXPECT_EQ(view->text(QAccessible::Description), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PlayerAccessible,
    testing::Values(Spoken{"cmdDeviceWave", "Choose a song", "Opens a WAV file on the button bar"},
                    Spoken{"hsbPosition", "Position",
                           "How much of the song has played, in percent"},
                    Spoken{"lblTitle", nullptr, "The song's title"},
                    Spoken{"lblSongsDuration", nullptr, "The song's duration"},
                    Spoken{"lblTimeRun", nullptr, "The time the song has played"}));

TEST(PlayerAccessibleValue, ThePositionBarReadsThePercentagePlayed) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QAccessibleValueInterface* value = readerView(p.form.ui.hsbPosition)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    for (int percent : {0, 25, 100}) {
        p.form.ui.hsbPosition->setValue(percent);
        EXPECT_EQ(value->currentValue().toInt(), percent);
    }
}

// The window is read as a frame named by its caption, not as a filler.
TEST(PlayerAccessibleWindow, IsANamedFrame) {
    PlayerWindow p;
    ASSERT_TRUE(p.shown());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(p.form.window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Tambrel");
}

}  // namespace
