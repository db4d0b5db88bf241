#pragma once

#include <tambrel/browser/browsererror.h>

#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>

class QTextDocument;

namespace tambrel::browser {

// A small browser for local pages: HTML as Qt's rich-text engine shows it,
// images resolved against the page's folder, animated images (GIF, and APNG
// or WebP where Qt's image plug-ins read them) animated. It never fetches
// anything from the network. No frame and no scroll bars: the host places it
// and clips it as it likes.
//
// Animations run only while the browser is visible and its window is on the
// screen (not minimised, not on another workspace), so a browser nobody can
// see costs no processor time; each goes on from its frame when shown again.
//
// The browser itself takes the keyboard focus for its page, as one stop, so
// that a host's name for it is what screen readers read on the focus.
class WebBrowser : public QWidget {
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Shows the page at `address`: an absolute path or a file:// URL (a
    // relative path counts from the current folder). Anything else, or a
    // page that cannot be found or read, shows the browser's own plain text
    // message instead, which names the address. Returns the outcome, which
    // also stays in error() and errorMessage() until the next call.
    BrowserError navigate(const QString& address);

    // The page last shown, as a file URL; empty before the first navigation
    // and after one that failed.
    QUrl locationUrl() const;
    BrowserError error() const;
    QString errorMessage() const;

    // Whether an animated image of the page is running now.
    bool isAnimating() const;
    // The document shown, for reading it.
    const QTextDocument* document() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::browser
