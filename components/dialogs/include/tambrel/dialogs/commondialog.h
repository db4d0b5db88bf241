#pragma once

#include <tambrel/dialogs/dialogerror.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;

namespace tambrel::dialogs {

// The common Open dialog. The host sets InitDir, Filter, Flags, MaxFileSize
// and DialogTitle, calls showOpen(), and then reads FileName.
//
// The dialog is Qt's own (never the desktop's native one), so a program, and
// a test through QApplication::activeModalWidget(), can answer it.
class CommonDialog : public QObject {
    Q_OBJECT

public:
    // The Open-dialog flag values the host may combine. The others that the
    // host may pass are accepted and have no effect here: names are always
    // long, the dialog always has one style, the working folder never changes.
    enum Flag : std::int32_t {
        AllowMultiSelect = 0x200,       // several existing files (with FileMustExist)
        PathMustExist = 0x800,          // refuse a typed name in a missing folder
        FileMustExist = 0x1000,         // refuse a typed name of a missing file
        Explorer = 0x80000,             // accepted: the one dialog style
        NoDereferenceLinks = 0x100000,  // return a link's own name, not its target
        LongNames = 0x200000,           // accepted: names are always long
        ForceShowHidden = 0x10000000,   // list hidden files too
    };

    // The default MaxFileSize: the longest path this system takes.
    static constexpr std::int16_t kDefaultMaxFileSize = 4096;

    // `owner` is the window the dialog is modal to and centred on; may be null.
    explicit CommonDialog(QWidget* owner = nullptr);
    ~CommonDialog() override;

    // The folder the dialog opens in; empty: the current folder.
    QString initDir() const;
    void setInitDir(const QString& folder);
    // The file types, "description|patterns|..." (see parseFilter()).
    QString filter() const;
    void setFilter(const QString& filter);
    std::int32_t flags() const;
    void setFlags(std::int32_t flags);
    // The longest name, in characters, that FileName may receive. A longer
    // chosen name is not cut (that would name another file): the choice
    // fails with NameTooLong and FileName is empty.
    std::int16_t maxFileSize() const;
    void setMaxFileSize(std::int16_t characters);
    // The dialog's caption; empty: "Open".
    QString dialogTitle() const;
    void setDialogTitle(const QString& title);
    // Before showOpen(): the name the dialog proposes. After it: the chosen
    // name (with several files, the first), or empty if the user cancelled
    // or the choice failed.
    QString fileName() const;
    void setFileName(const QString& fileName);
    // After showOpen(): every chosen name, in the dialog's order.
    QStringList fileNames() const;

    // Shows the Open dialog modally; returns when the user has closed it.
    // Returns the error of this call (None also after a cancel), which also
    // stays in error() and errorMessage() until the next call. On an error
    // of the settings the dialog is not shown.
    //
    // A process short of what the dialog takes (file descriptors, threads)
    // gets NoResources: the reason goes to the standard error (a box could
    // not be relied on to show), and the application's event loops are told
    // to end with status 1.
    //
    // A typed name of a file that does not exist is taken unless FileMustExist
    // is set. Qt's dialog takes such names only one at a time, so
    // AllowMultiSelect allows several files only together with FileMustExist.
    DialogError showOpen();

    DialogError error() const;
    QString errorMessage() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel::dialogs
