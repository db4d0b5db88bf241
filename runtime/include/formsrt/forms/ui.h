#pragma once
// A window's controls written as data: one row type per kind of control, each
// field named, and add() to create the control a row describes on a
// container. Rows are constant tables; places and sizes are twips. A field
// left out keeps what a new control of its kind has.

#include <cstdint>
#include <optional>

#include <formsrt/core/color.h>
#include <formsrt/core/font.h>
#include <formsrt/forms/enums.h>
#include <formsrt/formsrt_export.h>

class QPixmap;
class QWidget;

namespace formsrt {
class CommandButton;
class Container;
class Control;
class Image;
class Label;
class Line;
class PictureBox;
class ScrollBar;
class TextBox;
}  // namespace formsrt

namespace formsrt::ui {

struct Rect {
    double left, top, width, height;
};
struct Point {
    double x, y;
};

// A font for one control; without one, the control keeps its copy of its
// container's font.
struct FORMSRT_EXPORT FontSpec {
    const char* name;
    double size;       // points
    int weight = 400;  // 400 normal, 700 bold

    FontDescription description() const;
};

// Pictures come from a function: they cannot be built before the program's
// application object is.
using PictureSource = QPixmap (*)();

// How the keyboard and a screen reader reach a control. tabIndex is its
// place among those of its container's controls that give one, lowest first;
// the others follow in the order they were added. Without a name a screen
// reader reads the control by its caption.
struct Access {
    std::optional<int> tabIndex = {};
    const char* name = nullptr;
    const char* description = nullptr;
};

struct Label {
    const char* name;
    Rect at;
    const char* caption = "";
    std::optional<OleColor> fore = {};
    std::optional<OleColor> back = {};
    BorderStyle border = BorderStyle::None;
    Alignment alignment = Alignment::Left;
    std::optional<FontSpec> font = {};
    bool autoSize = false;
    bool visible = true;
    Access access = {};
};

// Placed by its end points.
struct Line {
    const char* name;
    Point from, to;
    OleColor color;
    bool visible = true;
};

// A command button that shows a picture instead of a caption.
struct PictureButton {
    const char* name;
    Rect at;
    PictureSource picture;
    const char* toolTip = "";
    bool visible = true;
    Access access = {};
};

struct ScrollBar {
    const char* name;
    Rect at;
    std::int16_t min = 0, max = 32767, value = 0;
    bool visible = true;
    Access access = {};
};

struct TextBox {
    const char* name;
    Rect at;
    bool visible = true;
    Access access = {};
};

struct PictureBox {
    const char* name;
    Rect at;
    std::optional<OleColor> back = {};
    BorderStyle border = BorderStyle::FixedSingle;
    bool visible = true;
    Access access = {};
};

struct Image {
    const char* name;
    Rect at;
    PictureSource picture;
};

// Any widget held as a control: a component, a bar, a browser.
struct Hosted {
    const char* name;
    Rect at;
    bool visible = true;
    Access access = {};
};

FORMSRT_EXPORT formsrt::Label* add(Container& on, const Label& row);
FORMSRT_EXPORT formsrt::Line* add(Container& on, const Line& row);
FORMSRT_EXPORT formsrt::CommandButton* add(Container& on, const PictureButton& row);
FORMSRT_EXPORT formsrt::ScrollBar* add(Container& on, const ScrollBar& row);
FORMSRT_EXPORT formsrt::TextBox* add(Container& on, const TextBox& row);
FORMSRT_EXPORT formsrt::PictureBox* add(Container& on, const PictureBox& row);
FORMSRT_EXPORT formsrt::Image* add(Container& on, const Image& row);
// Takes ownership of widget.
FORMSRT_EXPORT Control* add(Container& on, const Hosted& row, QWidget* widget);
// Gives a control placed by other means (a component's site) its row's
// access, as add() does.
FORMSRT_EXPORT void apply(Container& on, Control& control, const Access& access);

}  // namespace formsrt::ui
