#pragma once
// The scrolling-text control: a block of text that moves a fixed step on
// every tick of its timer, up, down, left or right inside the control's
// rectangle, and starts over when it has left the visible area.
//
// Hosts create it by class id (<zykScroller/ids.h>) and drive it by dispatch
// id; the members and stored settings are the rows of zykscroller_members.h,
// the events those of __zykScroller.

#include <memory>

#include <formsrt/ole/control/usercontrol.h>
#include <zykScroller/ids.h>

namespace zyk {

class zykScroller : public formsrt::ole::UserControl {
public:
    static constexpr formsrt::ole::Guid classId = ids::kClass;

    zykScroller();
    ~zykScroller() override;

protected:
    void Resize() override;
    void Show() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zyk
