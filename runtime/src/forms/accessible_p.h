#pragma once
// The roles the forms give their top-level windows for screen readers.

#include <QAccessible>
#include <QWidget>

namespace formsrt::accessible {

// `window` is read with `role` (a frame or a dialog) from now on; its name
// stays its own (its caption, unless it has an accessible name).
void setWindowRole(QWidget* window, QAccessible::Role role);

}  // namespace formsrt::accessible
