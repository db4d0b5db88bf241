/*
 * Finds the bar's child button by its Qt object name, then clicks it or reads its state, so both
 * entry points depend on the names the bar gives its buttons.
 */
#include "barbuttons.h"

#include <QToolButton>

#include "media/mmcontrol.h"

namespace tambrel {

namespace {
const char* objectName(BarButton button) {
    switch (button) {
        case BarButton::Prev:
            return "prevButton";
        case BarButton::Next:
            return "nextButton";
        case BarButton::Play:
            return "playButton";
        case BarButton::Pause:
            return "pauseButton";
        case BarButton::Stop:
            return "stopButton";
    }
    return "";
}

QToolButton* find(const media::MMControl& bar, BarButton button) {
    // The search covers nested children too and gives null when no QToolButton has the name; both
    // callers check for that.
    return bar.findChild<QToolButton*>(QLatin1String(objectName(button)));
}
}  // namespace

void pressBarButton(media::MMControl& bar, BarButton button) {
    if (QToolButton* b = find(bar, button))
        b->click();
}

bool barButtonEnabled(const media::MMControl& bar, BarButton button) {
    const QToolButton* b = find(bar, button);
    // A missing button counts as disabled, as does one whose parent widget is disabled.
    return b && b->isEnabled();
}

}  // namespace tambrel
