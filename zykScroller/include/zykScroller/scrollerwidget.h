#pragma once
// The scrolling-text control as a plain Qt widget: it hosts one instance,
// created by class id, on its own surface, so a Qt Widgets program places it
// in a layout or a Designer form like any other widget.
//
//   auto* s = new zyk::ScrollerWidget(this);
//   s->setText(QStringLiteral("Now playing"));
//   s->setScrolling(true);
//   layout->addWidget(s);
//
// The class is found as every host finds it: in the manifest beside the
// program, then the user's and the system's registry. Where it is found
// nowhere, the widget stays empty, isLoaded() is false and loadError() says
// why; its setters then do nothing and its getters give the control's
// defaults.

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

#include <zykScroller/scroller.h>
#include <zykScroller/scrollerwidget_export.h>

namespace zyk {

class ZYKSCROLLER_WIDGET_EXPORT ScrollerWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool scrolling READ isScrolling WRITE setScrolling)
    Q_PROPERTY(Direction scrollType READ scrollType WRITE setScrollType)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(int amount READ amount WRITE setAmount)
    Q_PROPERTY(TextAlignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(Border border READ border WRITE setBorder)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart)
    Q_PROPERTY(bool stopAfterOneScroll READ stopAfterOneScroll WRITE setStopAfterOneScroll)
public:
    // The control's enumerations, as Designer's property editor shows them.
    enum Direction { Up = 1, Down = 2, Left = 3, Right = 4 };
    Q_ENUM(Direction)
    enum TextAlignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
    Q_ENUM(TextAlignment)
    enum Border { NoBorder = 0, FixedSingle = 1 };
    Q_ENUM(Border)

    explicit ScrollerWidget(QWidget* parent = nullptr);
    ~ScrollerWidget() override;

    bool isLoaded() const;
    QString loadError() const;
    // The typed control itself, for what the properties leave out (its font,
    // an amount that is no integer); nullptr when none is loaded.
    Scroller* scroller() const;

    QString text() const;
    void setText(const QString& text);
    bool isScrolling() const;
    void setScrolling(bool scrolling);
    Direction scrollType() const;
    void setScrollType(Direction direction);
    int interval() const;  // milliseconds
    void setInterval(int milliseconds);
    int amount() const;  // twips a tick
    void setAmount(int twips);
    TextAlignment alignment() const;
    void setAlignment(TextAlignment alignment);
    Border border() const;
    void setBorder(Border border);
    QColor backColor() const;
    void setBackColor(const QColor& color);
    QColor foreColor() const;
    void setForeColor(const QColor& color);
    bool autoStart() const;
    void setAutoStart(bool start);
    bool stopAfterOneScroll() const;
    void setStopAfterOneScroll(bool stop);

    QSize sizeHint() const override;

public slots:
    void startScroll();
    void stopScroll();
    void reset();

signals:
    void completedScroll();
    void started();
    void stopped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zyk
