#include <formsrt/forms/menubarstyle.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <map>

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
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }

private:
    // The common style's images of the arrow, one per size; null when this
    // Qt keeps none where they were.
    static QIcon extensionIcon(bool rtl) {
        const QDir images(QStringLiteral(":/qt-project.org/styles/commonstyle/images"));
        const QRegularExpression name(rtl ? QStringLiteral("^toolbar-ext-h-rtl-(\\d+)\\.png$")
                                          : QStringLiteral("^toolbar-ext-h-(\\d+)\\.png$"));
        // Smallest first, as the style adds them.
        std::map<int, QString> bySize;
        for (const QString& file : images.entryList(QDir::Files)) {
            if (const auto match = name.match(file); match.hasMatch())
                bySize.emplace(match.captured(1).toInt(), file);
        }
        QIcon icon;
        for (const auto& [size, file] : bySize) {
            QImageReader reader(images.filePath(file), "png");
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
