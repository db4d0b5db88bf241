#pragma once

#include <QMovie>
#include <QTextBrowser>
#include <QUrl>
#include <map>
#include <memory>

#include <formsrt/forms/pacedtimer.h>

namespace tambrel::browser {

// The view of one page. It loads the page's resources from local files only
// and animates its animated images: Qt's rich-text view shows only the first
// frame of a GIF, so each animated image is a QMovie that hands every frame
// to the document under the image's absolute URL. Its frames are stepped by
// the run time's paced timer, not the movie's own, so that they come on the
// ticks of another animation of the program when one runs.
class PageView : public QTextBrowser {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent);
    ~PageView() override;

    // Shows `html` as the page at `url`, a file URL; its images resolve
    // against the page's folder.
    void showPage(const QString& html, const QUrl& url);
    // Shows the browser's own message as plain text, inside the part of the
    // view that its parents leave visible.
    void showMessage(const QString& text);

    // Runs or pauses every animated image of the page; new ones follow.
    void setAnimating(bool running);
    bool isAnimating() const;

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void clearPage();
    void showFrame(const QUrl& url, const QMovie& movie);
    // The view's pixels in `rect` as a paint draws them with the frame now
    // shown, in `format`, kept per frame: a frame shown again is only copied.
    const QImage& shot(const QUrl& url, int frame, const QRect& rect, QImage::Format format);
    void fitMessageToVisiblePart();

    struct Animation {
        std::unique_ptr<QMovie> movie;
        // Due when the frame now shown has had its delay.
        formsrt::PacedTimer nextFrame;
        // Its loops are played out: shown again, it starts from its first frame.
        bool ended = false;
    };
    void step(Animation& animation);
    std::map<QUrl, std::unique_ptr<Animation>> movies_;
    struct Shots {
        QRect rect;
        std::map<int, QImage> frames;
    };
    // By image, until anything else the view draws there may change.
    std::map<QUrl, Shots> shots_;
    bool running_ = false;
    bool showingMessage_ = false;
};

}  // namespace tambrel::browser
