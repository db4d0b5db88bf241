#include <formsrt/forms/menubarstyle.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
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

private:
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
