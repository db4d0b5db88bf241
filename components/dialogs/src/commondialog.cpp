#include <tambrel/dialogs/commondialog.h>

#include <tambrel/dialogs/filefilter.h>
#include <tambrel/dialogs/resources.h>
#include "opendialog.h"

#include <malloc.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace tambrel::dialogs {

namespace {
// A name too long to read whole in a message: its start and its end.
QString elided(const QString& name) {
    constexpr qsizetype kKept = 60;
    if (name.size() <= 2 * kKept)
        return name;
    return name.left(kKept) + QChar(0x2026) + name.right(kKept);
}

// A dialog's short-lived allocations (a folder's listing, its icons, its
// model's threads) leave free memory in the heap that the C library keeps
// unless asked; a session choosing one song after another grew with each.
// The pixmaps its buttons and header drew stay in Qt's pixmap cache under
// keys of icons that are gone, never found again until the cache is full:
// they go too, and what the window still shows is drawn again when painted.
struct HeapTrimmedAfter {
    HeapTrimmedAfter() = default;
    HeapTrimmedAfter(const HeapTrimmedAfter&) = delete;
    HeapTrimmedAfter& operator=(const HeapTrimmedAfter&) = delete;
    ~HeapTrimmedAfter() {
        QPixmapCache::clear();
        malloc_trim(0);
    }
};
}  // namespace

struct CommonDialog::Private {
    QPointer<QWidget> owner;
    QString initDir;
    QString filter;
    std::int32_t flags = 0;
    std::int16_t maxFileSize = kDefaultMaxFileSize;
    QString dialogTitle;
    QStringList fileNames;
    QString proposedName;
    DialogError error = DialogError::None;
    QString errorMessage;
    // One for every dialog shown: a provider makes each kind of icon once,
    // and a new icon is a new key in the pixmap cache, which a session
    // choosing one song after another filled a little with each dialog.
    QFileIconProvider icons;

    bool has(Flag flag) const { return (flags & flag) != 0; }

    DialogError fail(DialogError e, const QString& detail) {
        error = e;
        errorMessage = dialogErrorText(e, detail);
        return e;
    }

    QFileDialog::FileMode fileMode() const {
        if (!has(FileMustExist))
            return QFileDialog::AnyFile;
        return has(AllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
    }

    void configure(QFileDialog& dialog, const std::vector<FileFilter>& filters) const {
        QFileDialog::Options options =
            QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
        if (has(NoDereferenceLinks))
            options |= QFileDialog::DontResolveSymlinks;
        dialog.setOptions(options);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(fileMode());
        dialog.setWindowTitle(dialogTitle.isEmpty() ? QStringLiteral("Open") : dialogTitle);
        dialog.setDirectory(initDir.isEmpty() ? QDir::currentPath() : initDir);
        if (has(ForceShowHidden))
            dialog.setFilter(dialog.filter() | QDir::Hidden);
        QStringList nameFilters;
        for (const FileFilter& f : filters)
            nameFilters << qtNameFilter(f);
        if (!nameFilters.isEmpty())
            dialog.setNameFilters(nameFilters);
        if (!proposedName.isEmpty())
            dialog.selectFile(proposedName);
    }
};

CommonDialog::CommonDialog(QWidget* owner) : QObject(owner), d(std::make_unique<Private>()) {
    d->owner = owner;
}

CommonDialog::~CommonDialog() = default;

QString CommonDialog::initDir() const {
    return d->initDir;
}

void CommonDialog::setInitDir(const QString& folder) {
    d->initDir = folder;
}

QString CommonDialog::filter() const {
    return d->filter;
}

void CommonDialog::setFilter(const QString& filter) {
    d->filter = filter;
}

std::int32_t CommonDialog::flags() const {
    return d->flags;
}

void CommonDialog::setFlags(std::int32_t flags) {
    d->flags = flags;
}

std::int16_t CommonDialog::maxFileSize() const {
    return d->maxFileSize;
}

void CommonDialog::setMaxFileSize(std::int16_t characters) {
    d->maxFileSize = characters;
}

QString CommonDialog::dialogTitle() const {
    return d->dialogTitle;
}

void CommonDialog::setDialogTitle(const QString& title) {
    d->dialogTitle = title;
}

QString CommonDialog::fileName() const {
    return d->fileNames.isEmpty() ? d->proposedName : d->fileNames.first();
}

void CommonDialog::setFileName(const QString& fileName) {
    d->proposedName = fileName;
    d->fileNames.clear();
}

QStringList CommonDialog::fileNames() const {
    return d->fileNames;
}

DialogError CommonDialog::showOpen() {
    d->error = DialogError::None;
    d->errorMessage.clear();
    // Settings are checked when the dialog is asked for, so the host may set
    // them in any order.
    const ParsedFilter parsed = parseFilter(d->filter);
    if (parsed.error != DialogError::None)
        return d->fail(parsed.error, QStringLiteral("Filter: \"%1\"").arg(d->filter));
    if (d->maxFileSize < 1)
        return d->fail(DialogError::BadMaxFileSize,
                       QStringLiteral("MaxFileSize: %1").arg(d->maxFileSize));

    if (const QString missing = missingResources(kOpenDialogNeeds); !missing.isEmpty()) {
        // Nothing the program does next can be relied on, a box neither:
        // without descriptors its window waits for ever on the display's
        // shared memory, and without threads its painting on Qt's drawing
        // threads. The reason goes to the standard error, and the program ends.
        d->fail(DialogError::NoResources, missing);
        std::fprintf(stderr, "%s\n", qPrintable(d->errorMessage));
        std::fflush(stderr);
        QCoreApplication::exit(EXIT_FAILURE);
        return d->error;
    }

    const HeapTrimmedAfter trimmed;
    OpenDialog dialog(d->owner, d->has(PathMustExist));
    dialog.setIconProvider(&d->icons);
    d->configure(dialog, parsed.filters);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    d->proposedName.clear();
    d->fileNames.clear();
    if (!chosen)
        return d->error;

    const QStringList names = dialog.selectedFiles();
    for (const QString& name : names) {
        if (name.size() > d->maxFileSize) {
            // The host may take the empty name for no choice at all; the user
            // is told why the name was refused.
            const auto detail = [&](const QString& shown) {
                return QStringLiteral("%1 (%2 characters; at most %3)")
                    .arg(shown)
                    .arg(name.size())
                    .arg(d->maxFileSize);
            };
            d->fail(DialogError::NameTooLong, detail(name));
            showWarning(d->owner, dialog.windowTitle(),
                        dialogErrorText(DialogError::NameTooLong, detail(elided(name))));
            return d->error;
        }
    }
    d->fileNames = names;
    return d->error;
}

DialogError CommonDialog::error() const {
    return d->error;
}

QString CommonDialog::errorMessage() const {
    return d->errorMessage;
}

}  // namespace tambrel::dialogs
