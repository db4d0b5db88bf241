#pragma once
// Drawing a small part of a widget straight into its window's backing store
// and sending just that part to the screen at once, without a paint event or
// a frame request: for a part redrawn many times a second (a moving text, an
// animation's frame), where Qt's repaint machinery costs more than drawing.

#include <QRegion>
#include <functional>

#include <formsrt/formsrt_export.h>

class QPainter;
class QWidget;

namespace formsrt {

// Draws region of widget (in its coordinates) with draw, which is given a
// painter in the widget's coordinates, clipped to the part of region that
// shows, and that part; draw must paint every pixel of it as a paint event of
// the widget would. The part is on the screen when
// the call returns. False, with nothing drawn, when a paint event must do it
// instead: the window is not on the screen (minimised, hidden, not yet
// shown), the focus is inside widget (it may show it), or a widget that may
// paint over it lies in region (a child, or a sibling above it or above a
// parent of it that is not opaque).
FORMSRT_EXPORT bool drawNow(QWidget* widget, const QRegion& region,
                            const std::function<void(QPainter&, const QRegion& shown)>& draw);

}  // namespace formsrt
