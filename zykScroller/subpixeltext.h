#pragma once
// Draws a multi-line text box's text at the exact position its twips place
// stands for, on the surface of the container that holds the box. A widget
// sits at the rounded pixel, so a step of 25 twips (1.67 px) would move the
// text by 2, 2 and 1 pixels in turn; drawing the text shifted by the fraction
// left over makes every step look equal. The box's widget takes no room on
// the screen: a move repaints only where the text was and where it is now,
// and no widget is moved. The text box's twips place stays the only record
// of the position.

#include <QObject>
#include <memory>

namespace formsrt {
class TextBox;
}

namespace zyk {

class SubpixelText : public QObject {
public:
    // Takes over the drawing of box's text; the box's background, colours,
    // font and alignment are used as the box keeps them, and a click into
    // the text gives the box the focus as a click into its widget would.
    explicit SubpixelText(formsrt::TextBox* box);
    ~SubpixelText() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zyk
