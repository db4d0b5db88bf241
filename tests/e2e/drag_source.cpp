// A drag source for the whole-program tests: a small window named "Drag
// source" at the given place that, when pressed, drags the given paths as
// file links. Ends two seconds after the drop with status 0 when it was
// taken, 1 when refused.
// Usage: drag_source X Y PATH...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {
class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* links = new QMimeData;
        links->setUrls(urls_);
        drag->setMimeData(links);
        const int status = drag->exec(Qt::CopyAction) == Qt::CopyAction ? 0 : 1;
        // The target reads the links at the drop, after the drag has ended
        // here: they must still be offered then.
        QTimer::singleShot(2000, [status] { QCoreApplication::exit(status); });
    }

private:
    QList<QUrl> urls_;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4)
        return 2;
    QList<QUrl> urls;
    for (const QString& path : args.mid(3))
        urls << QUrl::fromLocalFile(path);
    Source source(urls);
    source.setWindowTitle(QStringLiteral("Drag source"));
    source.setGeometry(args[1].toInt(), args[2].toInt(), 80, 80);
    source.show();
    return QApplication::exec();
}
