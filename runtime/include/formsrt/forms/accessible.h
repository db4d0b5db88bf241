#pragma once
// What screen readers are told of a widget that takes the keyboard focus on
// behalf of another: a control's hidden focus box, for one, which sits
// outside the window so that no caret shows.

#include <QString>
#include <QWidget>
#include <functional>

#include <formsrt/formsrt_export.h>

namespace formsrt::accessible {

// From now on `holder` is read as static text in the place of `shown`: with
// the name and description of the nearest of `shown` and its parents that has
// a name (its host names it), and with what `value` gives as its value. Call
// it before the holder is first read. It lasts as long as `holder`.
FORMSRT_EXPORT void readAs(QWidget* holder, QWidget* shown, std::function<QString()> value);

}  // namespace formsrt::accessible
