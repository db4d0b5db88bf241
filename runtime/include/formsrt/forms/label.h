#pragma once
// A label: a caption the user cannot edit, which takes no focus. With
// AutoSize it takes the size of its text (one line a paragraph).

#include <QString>
#include <memory>

#include <formsrt/forms/control.h>
#include <formsrt/forms/enums.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

class FORMSRT_EXPORT Label : public Control {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int borderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    Label(Container* container, const QString& name);
    ~Label() override;

    QString caption() const;
    void setCaption(const QString& caption);
    // 0 left, 1 right, 2 centre; another value raises 380.
    int alignment() const;
    void setAlignment(int alignment);
    void setAlignment(Alignment alignment) { setAlignment(static_cast<int>(alignment)); }
    // 0 none, 1 fixed single; another value raises 380.
    int borderStyle() const;
    void setBorderStyle(int style);
    void setBorderStyle(BorderStyle style) { setBorderStyle(static_cast<int>(style)); }
    bool autoSize() const;
    void setAutoSize(bool on);

signals:
    void clicked();

protected:
    void render() override;

private:
    // With AutoSize, takes the size the caption needs.
    void fitToCaption();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace formsrt
