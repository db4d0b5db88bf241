#include <formsrt/forms/ui.h>

#include <QVariant>
#include <QWidget>

#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/control.h>
#include <formsrt/forms/image.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/line.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/forms/textbox.h>

namespace formsrt::ui {

namespace {

QString text(const char* row) {
    return QString::fromLatin1(row);
}

void place(Control& control, const Rect& at) {
    control.move(at.left, at.top, at.width, at.height);
}

// The tab index a row asked for, kept on the control's widget.
constexpr char kTabIndex[] = "formsrt.ui.tabIndex";

}  // namespace

void apply(Container& on, Control& control, const Access& access) {
    if (access.tabIndex) {
        control.widget()->setProperty(kTabIndex, *access.tabIndex);
        int at = 0;
        for (const Control* other : on.controls()) {
            const QVariant asked = other->widget()->property(kTabIndex);
            if (other != &control && asked.isValid() && asked.toInt() < *access.tabIndex)
                ++at;
        }
        control.setTabIndex(at);
    }
    if (access.name)
        control.widget()->setAccessibleName(text(access.name));
    if (access.description)
        control.widget()->setAccessibleDescription(text(access.description));
}

FontDescription FontSpec::description() const {
    return {.name = text(name), .size = size, .weight = weight};
}

formsrt::Label* add(Container& on, const Label& row) {
    auto* label = new formsrt::Label(&on, text(row.name));
    label->setCaption(text(row.caption));
    label->setBorderStyle(row.border);
    label->setAlignment(row.alignment);
    place(*label, row.at);
    if (row.font)
        label->setFont(Font::create(row.font->description()));
    if (row.fore)
        label->setForeColor(*row.fore);
    if (row.back)
        label->setBackColor(*row.back);
    label->setAutoSize(row.autoSize);
    label->setVisible(row.visible);
    apply(on, *label, row.access);
    return label;
}

formsrt::Line* add(Container& on, const Line& row) {
    auto* line = new formsrt::Line(&on, text(row.name));
    line->setPoints(row.from.x, row.from.y, row.to.x, row.to.y);
    line->setBorderColor(row.color);
    line->setVisible(row.visible);
    return line;
}

formsrt::CommandButton* add(Container& on, const PictureButton& row) {
    auto* button = new CommandButton(&on, text(row.name));
    button->setPicture(row.picture());
    button->setToolTipText(text(row.toolTip));
    place(*button, row.at);
    button->setVisible(row.visible);
    apply(on, *button, row.access);
    return button;
}

formsrt::ScrollBar* add(Container& on, const ScrollBar& row) {
    auto* bar = new formsrt::ScrollBar(&on, text(row.name));
    bar->setMin(row.min);
    bar->setMax(row.max);
    bar->setValue(row.value);
    place(*bar, row.at);
    bar->setVisible(row.visible);
    apply(on, *bar, row.access);
    return bar;
}

formsrt::TextBox* add(Container& on, const TextBox& row) {
    auto* box = new formsrt::TextBox(&on, text(row.name));
    place(*box, row.at);
    box->setVisible(row.visible);
    apply(on, *box, row.access);
    return box;
}

formsrt::PictureBox* add(Container& on, const PictureBox& row) {
    auto* box = new formsrt::PictureBox(&on, text(row.name));
    box->setBorderStyle(row.border);
    if (row.back)
        box->setBackColor(*row.back);
    place(*box, row.at);
    box->setVisible(row.visible);
    apply(on, *box, row.access);
    return box;
}

formsrt::Image* add(Container& on, const Image& row) {
    auto* image = new formsrt::Image(&on, text(row.name));
    place(*image, row.at);
    image->setPicture(row.picture());
    return image;
}

Control* add(Container& on, const Hosted& row, QWidget* widget) {
    auto* control = new Control(&on, text(row.name), widget);
    place(*control, row.at);
    control->setVisible(row.visible);
    apply(on, *control, row.access);
    return control;
}

}  // namespace formsrt::ui
