// makeicons: writes a picture at several square sizes into an icon theme's
// folders, <root>/<n>x<n>/apps/<name>.png.
//
//   makeicons <picture> <root> <name> <size>...
//
// Scaling is nearest-neighbour, so every size keeps the picture's hard pixel
// edges instead of blurring them.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "makeicons: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return fail(QStringLiteral("usage: makeicons <picture> <root> <name> <size>..."));
    const QString picturePath = QString::fromLocal8Bit(argv[1]);
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);

    const QImage picture(picturePath);
    if (picture.isNull())
        return fail(QStringLiteral("cannot read the picture \"%1\"").arg(picturePath));

    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0)
            return fail(QStringLiteral("\"%1\" is not a size in pixels").arg(argv[i]));
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create the folder \"%1\"").arg(folder));
        const QImage icon = picture.convertToFormat(QImage::Format_ARGB32)
                                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!icon.save(file, "PNG"))
            return fail(QStringLiteral("cannot write \"%1\"").arg(file));
    }
    return 0;
}
