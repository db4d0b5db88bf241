#include <formsrt/forms/menubarstyle.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>

namespace formsrt {

namespace {

class MenuBarStyle : public QProxyStyle {
public:
    explicit MenuBarStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (pixmap == SP_ToolBarHorizontalExtensionButton) {
            // The direction as the style reads it: the option's, else the
            // application's.
            const bool rtl =
                option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
            QIcon icon = extensionIcon(rtl);
            if (!icon.isNull())
                return icon;
        }
        // One icon for each standard pixmap and direction: a new icon is a
        // new key in the pixmap cache, so every dialog made anew (the Open
        // dialog's buttons) would leave its scaled pixmaps there until the
        // cache's limit pushed them out.
        const bool rtl =
            option ? option->direction == Qt::RightToLeft
                   : (widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft());
        const auto key = std::make_pair(int(pixmap), rtl);
        if (const auto known = icons_.find(key); known != icons_.end())
            return known->second;
        QIcon icon = QProxyStyle::standardIcon(pixmap, option, widget);
        icons_.emplace(key, icon);
        return icon;
    }

    // Alt pressed and let go alone puts the menu bar in reach of the arrow
    // keys, whatever the base style does.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Where no installed font matches an item's, Qt's font information
    // gives a size below zero, which Fusion sets on the item's text font,
    // and Qt warns as it draws each item. The item is then drawn without
    // its text, and the text after it in the item's own font (Qt's
    // fallback), where the base style puts it.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->text.isEmpty() ||
            QFontInfo(item->font).pointSizeF() > 0) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem bare(*item);
        bare.text.clear();
        QProxyStyle::drawControl(element, &bare, painter, widget);
        drawItemTextAlone(*item, painter);
    }

private:
    void drawItemTextAlone(const QStyleOptionMenuItem& item, QPainter* painter) const {
        // The margins of Fusion's menu items: the check column, then the
        // label, then the shortcut at the right.
        constexpr int kLeft = 4 + 3;
        constexpr int kRight = 15;
        constexpr int kVertical = 2;
        const int check = std::max(item.maxIconWidth, 20);
        const QRect row = item.rect.adjusted(kLeft + check, kVertical, -kRight, -kVertical);
        const QStringList parts = item.text.split(u'\t');
        const bool shown = item.state & State_Enabled;
        const QPalette::ColorRole role =
            item.state & State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(item.font);
        const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        proxy()->drawItemText(painter, row, flags | Qt::AlignLeft, item.palette, shown,
                              parts.value(0), role);
        if (parts.size() > 1)
            proxy()->drawItemText(painter, row, flags | Qt::AlignRight, item.palette, shown,
                                  parts.value(1), role);
        painter->restore();
    }

    mutable std::map<std::pair<int, bool>, QIcon> icons_;

    // The common style's images of the arrow, one per size, smallest first
    // as the style adds them; null when this Qt keeps none where they were.
    // Each size is looked up by its name: listing the style's images costs
    // more at start than reading the three of them.
    static QIcon extensionIcon(bool rtl) {
        const QString stem =
            rtl ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
                : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
        QIcon icon;
        for (int size = 8; size <= 256; size *= 2) {
            const QString file = stem + QString::number(size) + QStringLiteral(".png");
            if (!QFileInfo::exists(file))
                continue;
            QImageReader reader(file, "png");
            reader.setAutoDetectImageFormat(false);
            QImage image;
            if (!reader.read(&image))
                return {};
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
};

}  // namespace

void useMenuBarStyle() {
    if (dynamic_cast<const MenuBarStyle*>(QApplication::style()))
        return;
    // A style of the application's own making, not one the factory knows by
    // name, is left as it is.
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new MenuBarStyle(base));
}

}  // namespace formsrt
