#pragma once
// A host that shows the control with a text on a coloured background and
// reads back the screen's pixels, for the tests of its drawing.
#include "scrollerhost.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <formsrt/core/units.h>

namespace scrollertest {

// A button of the host's, away from the control, that holds the focus (and
// shows no blinking caret).
struct FocusElsewhere {
    explicit FocusElsewhere(Container& form) : button(form.surface()) {
        button.setGeometry(500, 300, 100, 24);
        button.show();
        button.setFocus();
    }
    QPushButton button;
};

class Drawing : public ScrollerHost {
protected:
    OleControlSite& shown(std::int32_t direction) {
        PropertyBag bag;
        bag.set(QStringLiteral("Text"), QStringLiteral("Ondulet - The Long Way Round"));
        bag.set(QStringLiteral("ScrollType"), direction);
        bag.set(QStringLiteral("BackColor"), std::int32_t{0x203040});
        bag.set(QStringLiteral("ForeColor"), std::int32_t{0xFFFF});
        bag.set(QStringLiteral("Border"), std::int16_t{1});
        bag.set(QStringLiteral("Font"),
                fontValue(Font::create({QStringLiteral("DejaVu Sans"), 16})));
        OleControlSite& site = place(bag);
        site.move(0, 0, 4680, 1200);
        site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
        site.setProperty(id::kScrolling, Variant::fromBool(false));
        QApplication::processEvents();
        return site;
    }
    // The text box's rectangle on the surface, at the rounded pixel.
    static QRect pixels(const OleControlSite& site) {
        using namespace units;
        const TextBox& box = credits(site);
        const QPoint origin = instance(site).surface()->contentsRect().topLeft();
        return {origin.x() + twipsToPixelsX(box.left()), origin.y() + twipsToPixelsY(box.top()),
                twipsToPixelsX(box.width()), twipsToPixelsY(box.height())};
    }
    QImage screen() {
        QApplication::processEvents();
        QWidget* window = form.surface()->window();
        return window->screen()->grabWindow(window->winId()).toImage();
    }
};

}  // namespace scrollertest
