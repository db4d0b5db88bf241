#include <tambrel/browser/webbrowser.h>

#include "pageview.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWindow>

namespace tambrel::browser {

namespace {

// An address with a scheme ("http:", "file:", ...) rather than a plain path.
bool hasScheme(const QString& address) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(address).hasMatch();
}

QString decodeHtml(const QByteArray& data) {
    const auto encoding = QStringConverter::encodingForHtml(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder(data);
}

}  // namespace

struct WebBrowser::Private {
    explicit Private(WebBrowser* owner) : layout(new QVBoxLayout(owner)) {
        layout->setContentsMargins(0, 0, 0, 0);
    }

    QVBoxLayout* layout;
    PageView* view = nullptr;  // made at the first page or showing
    // The window whose showing on the screen the animations follow.
    QPointer<QWindow> watched;
    QUrl location;
    BrowserError error = BrowserError::None;
    QString errorMessage;

    // The view, made when first needed: a host that creates the browser
    // with its window and shows a page only later (or never) does not build
    // a rich-text view at start.
    PageView& page() {
        if (!view) {
            QWidget* browser = layout->parentWidget();
            view = new PageView(browser);
            // The browser holds the focus for its page (see the header).
            view->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(view);
            // In place at once, not at the layout's next pass: the first
            // frame may be drawn before it.
            view->setGeometry(browser->rect());
            view->show();
        }
        return *view;
    }

    BrowserError fail(BrowserError e, const QString& address, const QString& detail = {}) {
        location.clear();
        error = e;
        errorMessage = browserErrorText(e, address, detail);
        page().showMessage(errorMessage);
        return e;
    }
};

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this)) {
    setFocusPolicy(Qt::StrongFocus);
}

WebBrowser::~WebBrowser() = default;

BrowserError WebBrowser::navigate(const QString& address) {
    QUrl url;
    if (!hasScheme(address)) {
        url = QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    } else {
        url = QUrl(address);
        // A file URL naming another host is a network share, not a local file.
        const QString host = url.host();
        if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost")))
            return d->fail(BrowserError::NotLocal, address);
        url.setHost({});
    }

    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return d->fail(BrowserError::PageNotFound, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d->fail(BrowserError::PageUnreadable, path, file.errorString());

    d->page().showPage(decodeHtml(file.readAll()), url);
    d->location = url;
    d->error = BrowserError::None;
    d->errorMessage.clear();
    return d->error;
}

QUrl WebBrowser::locationUrl() const {
    return d->location;
}

BrowserError WebBrowser::error() const {
    return d->error;
}

QString WebBrowser::errorMessage() const {
    return d->errorMessage;
}

bool WebBrowser::isAnimating() const {
    return d->view && d->view->isAnimating();
}

const QTextDocument* WebBrowser::document() const {
    return d->page().document();
}

void WebBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* handle = window()->windowHandle();
    if (handle != d->watched) {
        if (d->watched)
            d->watched->removeEventFilter(this);
        d->watched = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    // Not yet on the screen is not off it: a window being shown is exposed
    // only after its widgets' show events.
    d->page().setAnimating(true);
}

bool WebBrowser::eventFilter(QObject* watched, QEvent* event) {
    // A window taken off the screen (minimised, on another workspace) stays
    // visible to its widgets; it is told so by an expose event.
    if (watched == d->watched && event->type() == QEvent::Expose && d->view && isVisible())
        d->view->setAnimating(d->watched->isExposed());
    return QWidget::eventFilter(watched, event);
}

void WebBrowser::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden page costs nothing: its movies' timers stop.
    if (d->view)
        d->view->setAnimating(false);
}

}  // namespace tambrel::browser
