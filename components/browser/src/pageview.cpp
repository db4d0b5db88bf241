#include "pageview.h"

#include <QAbstractTextDocumentLayout>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include <formsrt/forms/drawnow.h>

namespace tambrel::browser {

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links are not followed: a click must never leave the local page.
    setOpenLinks(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { shots_.clear(); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { shots_.clear(); });
}

PageView::~PageView() = default;

void PageView::clearPage() {
    movies_.clear();
    shots_.clear();
    // Frames given to the old page must not stand in for the new page's files.
    document()->clear();
}

void PageView::showPage(const QString& html, const QUrl& url) {
    clearPage();
    showingMessage_ = false;
    setViewportMargins(0, 0, 0, 0);
    // A page is laid out from the view's top-left corner, as the page's
    // author measures it.
    document()->setDocumentMargin(0);
    document()->setBaseUrl(url);
    setHtml(html);
}

void PageView::showMessage(const QString& text) {
    clearPage();
    showingMessage_ = true;
    document()->setDocumentMargin(2);
    setPlainText(text);
    fitMessageToVisiblePart();
}

void PageView::fitMessageToVisiblePart() {
    if (!showingMessage_)
        return;
    // The host may clip the browser to a small window of itself; a message
    // in the clipped-off part would say nothing.
    QRect visible = rect();
    QPoint offset;
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        visible &= w->parentWidget()->rect().translated(-offset);
    }
    if (visible.isEmpty())
        return;
    setViewportMargins(visible.left(), visible.top(), width() - visible.right() - 1,
                       height() - visible.bottom() - 1);
}

void PageView::resizeEvent(QResizeEvent* event) {
    shots_.clear();
    QTextBrowser::resizeEvent(event);
    fitMessageToVisiblePart();
}

void PageView::showEvent(QShowEvent* event) {
    QTextBrowser::showEvent(event);
    fitMessageToVisiblePart();
}

void PageView::changeEvent(QEvent* event) {
    // A new palette, font, style or state may draw the page differently.
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::LayoutDirectionChange:
            shots_.clear();
            break;
        default:
            break;
    }
    QTextBrowser::changeEvent(event);
}

void PageView::setAnimating(bool running) {
    running_ = running;
    for (auto& [url, animation] : movies_) {
        if (!running) {
            animation->nextFrame.stop();
        } else if (!animation->nextFrame.isActive()) {
            if (animation->ended) {
                animation->ended = false;
                animation->movie->jumpToFrame(0);
            }
            animation->nextFrame.start(animation->movie->nextFrameDelay());
        }
    }
}

bool PageView::isAnimating() const {
    return std::any_of(movies_.begin(), movies_.end(),
                       [](const auto& entry) { return entry.second->nextFrame.isActive(); });
}

// The movie stays stopped: it goes on one frame at a time, looping as the
// image says, and an image whose loops are played out stands at its end.
void PageView::step(Animation& animation) {
    if (!animation.movie->jumpToNextFrame()) {
        animation.ended = true;
        animation.nextFrame.stop();
        return;
    }
    animation.nextFrame.setInterval(animation.movie->nextFrameDelay());
}

QVariant PageView::loadResource(int type, const QUrl& name) {
    const QUrl url = document()->baseUrl().resolved(name);
    if (!url.isLocalFile())
        return {};
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, url);

    if (const auto known = movies_.find(url); known != movies_.end())
        return known->second->movie->currentPixmap();
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    if (!reader.supportsAnimation() || reader.imageCount() == 1)
        return QTextBrowser::loadResource(type, url);

    auto movie = std::make_unique<QMovie>(file);
    if (!movie->isValid())
        return QTextBrowser::loadResource(type, url);
    // A page animation is a few small frames; decoding each once is cheaper
    // than decoding every frame on every loop.
    movie->setCacheMode(QMovie::CacheAll);
    QMovie* raw = movie.get();
    // Resources load while the document lays itself out; a frame handed over
    // at once would change the layout under its own feet. Queued, and with the
    // movie as context so that a frame of a page already left is dropped.
    connect(
        raw, &QMovie::frameChanged, raw, [this, url, raw] { showFrame(url, *raw); },
        Qt::QueuedConnection);
    raw->jumpToFrame(0);
    const QPixmap first = raw->currentPixmap();
    auto animation = std::make_unique<Animation>();
    animation->movie = std::move(movie);
    Animation* stepped = animation.get();
    connect(&animation->nextFrame, &formsrt::PacedTimer::timeout, raw,
            [this, stepped] { step(*stepped); });
    movies_.emplace(url, std::move(animation));
    if (running_)
        stepped->nextFrame.start(raw->nextFrameDelay());
    return first;
}

void PageView::showFrame(const QUrl& url, const QMovie& movie) {
    const QPixmap frame = movie.currentPixmap();
    // The document looks resources up by their absolute URL; a frame stored
    // under any other key would never be drawn.
    const QVariant previous = document()->resource(QTextDocument::ImageResource, url);
    document()->addResource(QTextDocument::ImageResource, url, frame);
    // A frame of the size laid out changes only the pixels of its image: the
    // page keeps its layout and only the paragraphs showing it are redrawn.
    if (previous.value<QPixmap>().size() != frame.size()) {
        document()->markContentsDirty(0, document()->characterCount());
        return;
    }
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat() &&
                document()->baseUrl().resolved(QUrl(format.toImageFormat().name())) == url) {
                const QRect rect =
                    layout->blockBoundingRect(block).toAlignedRect().translated(-scrolled);
                const int number = movie.currentFrameNumber();
                // Drawn in the pixel format of the window's buffer, so that
                // copying it gives what a paint there would; that buffer is
                // only there while it is painted (a Wayland surface has
                // none before its first frame).
                const auto copy = [&](QPainter& painter, const QRegion&) {
                    const auto* target = dynamic_cast<const QImage*>(painter.device());
                    painter.drawImage(
                        rect.topLeft(),
                        shot(url, number, rect,
                             target ? target->format() : QImage::Format_ARGB32_Premultiplied));
                };
                if (number < 0 || rect.isEmpty() || !formsrt::drawNow(viewport(), rect, copy))
                    viewport()->update(rect);
                break;
            }
        }
    }
}

const QImage& PageView::shot(const QUrl& url, int frame, const QRect& rect, QImage::Format format) {
    Shots& shots = shots_[url];
    if (shots.rect != rect) {
        shots.rect = rect;
        shots.frames.clear();
    }
    auto [at, made] = shots.frames.try_emplace(frame);
    QImage& pixels = at->second;
    if (made || pixels.format() != format) {
        const qreal ratio = viewport()->devicePixelRatioF();
        pixels = QImage(rect.size() * ratio, format);
        pixels.setDevicePixelRatio(ratio);
        viewport()->render(&pixels, QPoint(), QRegion(rect));
    }
    return pixels;
}

}  // namespace tambrel::browser
