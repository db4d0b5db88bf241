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
}  // namespace

void pressBarButton(media::MMControl& bar, BarButton button) {
    if (auto* b = bar.findChild<QToolButton*>(QLatin1String(objectName(button))))
        b->click();
}

}  // namespace tambrel
