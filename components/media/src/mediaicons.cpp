/*
 * Draws the button symbols on a grid of 16 by 16 units: mediaIcon() takes two colours from the
 * palette, render() makes a transparent pixmap for each colour and scale, and drawSymbol() fills
 * in the shapes.
 */
#include "mediaicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tambrel::media {

namespace {

constexpr int kSize = 16;

// The tip lies at y 8 and the base runs from y 3 to 13. triangle(5, 13, false) has its base at x
// 13 and its tip at x 5, touching the bar that Prev draws from 3 to 5.
QPainterPath triangle(qreal left, qreal right, bool pointsRight) {
    QPainterPath path;
    const qreal tip = pointsRight ? right : left;
    const qreal base = pointsRight ? left : right;
    path.moveTo(base, 3);
    path.lineTo(tip, 8);
    path.lineTo(base, 13);
    path.closeSubpath();
    return path;
}

void drawSymbol(QPainter& p, MediaButton button, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (button) {
        case MediaButton::Prev:
            p.drawRect(QRectF(3, 3, 2, 10));
            p.drawPath(triangle(5, 13, false));
            break;
        case MediaButton::Next:
            p.drawPath(triangle(3, 11, true));
            p.drawRect(QRectF(11, 3, 2, 10));
            break;
        case MediaButton::Play:
            p.drawPath(triangle(4, 12, true));
            break;
        case MediaButton::Pause:
            p.drawRect(QRectF(4, 3, 3, 10));
            p.drawRect(QRectF(9, 3, 3, 10));
            break;
        case MediaButton::Back:
            p.drawPath(triangle(1, 8, false));
            p.drawPath(triangle(8, 15, false));
            break;
        case MediaButton::Step:
            p.drawPath(triangle(1, 8, true));
            p.drawPath(triangle(8, 15, true));
            break;
        case MediaButton::Stop:
            p.drawRect(QRectF(4, 4, 8, 8));
            break;
        case MediaButton::Record:
            // Red replaces only pure black ink; a greyed or light text colour is kept, so the
            // disabled state still looks disabled.
            p.setBrush(ink == Qt::black ? QColor(Qt::red) : ink);
            p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
            break;
        case MediaButton::Eject: {
            QPainterPath roof;
            roof.moveTo(2, 9);
            roof.lineTo(8, 3);
            roof.lineTo(14, 9);
            roof.closeSubpath();
            p.drawPath(roof);
            p.drawRect(QRectF(2, 11, 12, 2));
            break;
        }
    }
}

QPixmap render(MediaButton button, const QColor& ink, qreal scale) {
    // At scale 2 this is 32 by 32 pixels, but the device pixel ratio lets the painter still count
    // 16 units a side, so one set of coordinates serves both scales. The ratio has to be set
    // before painting starts.
    QPixmap pixmap(QSize(kSize, kSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawSymbol(p, button, ink);
    return pixmap;
}

}  // namespace

QIcon mediaIcon(MediaButton button, const QPalette& palette) {
    const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::ButtonText);
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        icon.addPixmap(render(button, ink, scale), QIcon::Normal);
        icon.addPixmap(render(button, greyed, scale), QIcon::Disabled);
    }
    return icon;
}

}  // namespace tambrel::media
