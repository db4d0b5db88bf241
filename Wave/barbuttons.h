#pragma once
// Presses the multimedia bar's buttons for someone other than the mouse (a
// file named on the command line, the desktop's media keys), through the
// buttons themselves, so the bar and the window react exactly as to a click.

namespace tambrel {
namespace media {
class MMControl;
}

enum class BarButton { Prev, Next, Play, Pause, Stop };

// Does nothing when the button is disabled, as a click would.
void pressBarButton(media::MMControl& bar, BarButton button);
// Whether the bar offers the button now.
bool barButtonEnabled(const media::MMControl& bar, BarButton button);

}  // namespace tambrel
