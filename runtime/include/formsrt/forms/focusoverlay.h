#pragma once
// The keyboard focus of a widget that cannot frame itself, as the frame of
// focusframe.h.

#include <QObject>
#include <QWidget>
#include <memory>

#include <formsrt/formsrt_export.h>

namespace formsrt {

// The frame around the part of `around` that shows (its parents may clip
// it), drawn above its children, while the focus is on `holder` or inside
// it: for a widget whose focus sits somewhere nobody sees (a control's hidden
// focus box), or whose children cover it (a page in a view). Without a
// holder, `around` is its own. It goes with `around` at the latest.
class FORMSRT_EXPORT FocusOverlay : public QObject {
public:
    explicit FocusOverlay(QWidget* around, QWidget* holder = nullptr);
    ~FocusOverlay() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
