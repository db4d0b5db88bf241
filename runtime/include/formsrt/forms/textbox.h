#pragma once
// A text box, single-line or multi-line (fixed when it is made). The text is
// kept exactly as set, CR LF line breaks included; a multi-line box wraps
// its lines at word boundaries at its width.

#include <QString>
#include <memory>

#include <formsrt/forms/control.h>
#include <formsrt/forms/enums.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT TextBox : public Control {
    Q_OBJECT
    Q_PROPERTY(bool multiLine READ multiLine CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(int borderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int mousePointer READ mousePointer WRITE setMousePointer)
public:
    enum Alignment { LeftJustify = 0, RightJustify = 1, Center = 2 };
    Q_ENUM(Alignment)
    enum MousePointer { Default = 0, Arrow = 1, IBeam = 3 };
    Q_ENUM(MousePointer)

    TextBox(Container* container, const QString& name, bool multiLine = false);
    ~TextBox() override;

    bool multiLine() const;
    QString text() const;
    void setText(const QString& text);
    bool locked() const;
    void setLocked(bool locked);
    // 0 none, 1 fixed single (the default); another value raises 380.
    int borderStyle() const;
    void setBorderStyle(int style);
    void setBorderStyle(BorderStyle style) { setBorderStyle(static_cast<int>(style)); }
    // 0 left, 1 right, 2 centre; another value raises 380.
    int alignment() const;
    void setAlignment(int alignment);
    void setAlignment(formsrt::Alignment alignment) { setAlignment(static_cast<int>(alignment)); }
    // 0 default, 1 arrow, 3 I-beam; another value raises 380.
    int mousePointer() const;
    void setMousePointer(int pointer);

    // The lines the box shows at its current width: paragraphs and the lines
    // they wrap into; 1 for an empty box. A box with no width yet counts its
    // hard line breaks plus one.
    int lineCount() const;

    // For a holder that draws the box itself (its text placed between
    // pixels): from now on the widget keeps the text, its layout and the
    // keyboard focus but takes no room on the screen, so moving the box moves
    // no widget. Each place and size the box takes is reported by placed().
    void setDrawnByHolder();
    // Whether the widget holds the text. A locked box its holder draws keeps
    // a text of more than kLongText characters out of its widget, whose
    // document would lay all of it out at once; the holder lays it out itself.
    static constexpr qsizetype kLongText = 16 * 1024;
    bool widgetHoldsText() const;

signals:
    void changed();
    // The box's rectangle on its container's surface, in whole pixels, each
    // time it is set while its holder draws it.
    void placed(const QRect& pixels) const;

protected:
    QRect placement(const QRect& rounded) const override;

private:
    // The width lines wrap at, in whole pixels (see the .cpp).
    int wrapWidth() const;

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
