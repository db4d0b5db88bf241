#pragma once
// Paints a multi-line text box's text at the exact position its twips place
// stands for. The box's widget sits at the rounded pixel, so a step of 25
// twips (1.67 px) would move the text by 2, 2 and 1 pixels in turn; drawing
// the text shifted by the fraction left over makes every step look equal.
// The text box's twips place stays the only record of the position.

#include <QObject>
#include <memory>

namespace formsrt {
class TextBox;
}

namespace zyk {

class SubpixelText : public QObject {
public:
    // Takes over the painting of box's text; the box's background, colours,
    // font and alignment are used as the box keeps them.
    explicit SubpixelText(formsrt::TextBox* box);
    ~SubpixelText() override;

    // Asks for the box to be drawn again at its current twips place.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zyk
