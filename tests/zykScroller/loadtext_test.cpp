// LoadTextFromFile: the whole file becomes the text, a failure leaves the
// text as it was, and the result is always false.
#include "scrollerhost.h"

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <formsrt/core/error.h>

namespace scrollertest {
namespace {

// Gives each test its own temporary folder, a way to put exact bytes into a file there, and the
// call of the method with its one argument.
class LoadText : public ScrollerHost {
protected:
    // The file is closed when f goes out of scope, so its content is complete before the caller
    // gets the path. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Opened without the Text flag, so line breaks reach the disk exactly as the case spells
        // them.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The span points at the local argument, which lives until the call has returned.
    Variant load(OleControlSite& site, const QString& path) {
        const Variant arg(path);
        return site.call(id::kLoadTextFromFile, std::span(&arg, 1));
    }

    // Removed with everything in it when the test ends.
    QTemporaryDir dir;
};

// The result is False even though the load succeeds, so a caller learns of success only by the
// absence of an error.
TEST_F(LoadText, AFileEndingInALineBreakLosesItInTheLayout) {
    OleControlSite& site = place();
    site.move(0, 0, 4680, 2400);
    const QString path = write(QStringLiteral("credits.txt"), "Music\r\nWords\r\n");
    // Neither a start position nor the place after sizing, so a load that placed the box anew
    // would show.
    credits(site).setTop(1000);
    const Variant result = load(site, path);
    EXPECT_EQ(result.type(), Variant::Type::Boolean);
    EXPECT_FALSE(result.toBool());
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Music\r\nWords"));
    // Re-sized for two lines, not sent back to the start.
    EXPECT_EQ(credits(site).top(), 1000);
    EXPECT_EQ(credits(site).height(), 2 * lineHeight(credits(site).font()));
    // The argument is the caller's and is left as it was.
    EXPECT_TRUE(QFile::exists(path));
}

struct LineEnds {
    const char* name;
    const char* bytes;
    const char* text;  // after the layout that follows the load
    // Counted after the layout has taken off one break at the end, so an empty last line that
    // remains counts too.
    int lines;
};

class LoadLineEnds : public LoadText, public testing::WithParamInterface<LineEnds> {};

// LF, a lone CR and CRLF each become one CRLF, and the height shows that the layout counts the
// same lines.
TEST_P(LoadLineEnds, AreReadAsCrLf) {
    OleControlSite& site = place();
    site.move(0, 0, 4680, 2400);
    load(site, write(QStringLiteral("credits.txt"), GetParam().bytes));
    EXPECT_EQ(site.property(id::kText).toString(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(credits(site).height(), GetParam().lines * lineHeight(credits(site).font()));
}

// In the last row LF followed by CR is two breaks, not one. The file reads as "a", an empty line,
// "b" and two breaks; the layout removes the last, which leaves four lines, the fourth empty.
INSTANTIATE_TEST_SUITE_P(Files, LoadLineEnds,
                         testing::Values(LineEnds{"Lf", "Music\nWords\n", "Music\r\nWords", 2},
                                         LineEnds{"LoneCr", "Music\rWords\r", "Music\r\nWords", 2},
                                         LineEnds{"CrLf", "Music\r\nWords\r\n", "Music\r\nWords",
                                                  2},
                                         LineEnds{"Mixed", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", 4},
                                         LineEnds{"LfThenCr", "a\n\rb\n\n", "a\r\n\r\nb\r\n", 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// The byte E9 would open a three-byte sequence in UTF-8, but a space follows, so the file is not
// valid UTF-8 and is read in the code page. The second file is valid and is read as UTF-8, its
// byte order mark dropped.
TEST_F(LoadText, BytesThatAreNoUtf8ReadAsWindows1252) {
    OleControlSite& site = place();
    const QString path = write(QStringLiteral("latin.txt"), "Caf\xe9 \x93quoted\x94");
    load(site, path);
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Caf\u00e9 \u201cquoted\u201d"));
    load(site, write(QStringLiteral("utf8.txt"), "\xef\xbb\xbfna\xc3\xafve"));
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("na\u00efve"));
}

struct Missing {
    const char* name;
    const char* path;  // under the temporary folder; "" for the folder itself
    // The number of the run-time error that the load must raise.
    int number;
};

class LoadFailures : public LoadText, public testing::WithParamInterface<Missing> {};

TEST_P(LoadFailures, RaiseTheErrorAndLeaveTheText) {
    OleControlSite& site = place();
    // Text that no file supplies, so that any change by the failed load is seen.
    site.setProperty(id::kText, QStringLiteral("Before"));
    const QString path = dir.filePath(QString::fromLatin1(GetParam().path));
    try {
        load(site, path);
        // Reached only if the load raised nothing; FAIL also leaves the function.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromLatin1(GetParam().path)));
    }
    EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Before"));
}

// Things in a text file's place that cannot be read as one: each is refused
// at once with the number the host reads and the file's name, the text left
// as it was; never a hang, a read of gigabytes or a minute of layout.
TEST_F(LoadText, SpecialFilesAreRefusedNamingThem) {
    OleControlSite& site = place();
    site.setProperty(id::kText, QStringLiteral("Before"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a load
    // that simply opened it would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("device.txt"));
    // The link lies in the folder like an ordinary file; what it leads to decides, and that device
    // never comes to an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    // resize sets the length without writing data, so a large size is reported at once.
    const auto sparse = [&](const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));  // costs no disk
        return path;
    };
    struct Case {
        const char* what;
        QString path;
        int number;
        // A part of the message that tells the two reasons apart: the wrong kind of file, or too
        // many bytes.
        const char* says;
    };
    // Things that are not regular files give 75, files that are too large 321. The limit is 16 <<
    // 20 = 16777216 bytes, so the last file has 16777217.
    const Case cases[] = {
        {"a FIFO", fifo, 75, "not a regular file"},
        {"/dev/zero", QStringLiteral("/dev/zero"), 75, "not a regular file"},
        {"a symbolic link to a device", device, 75, "not a regular file"},
        {"a folder", dir.path(), 75, "not a regular file"},
        {"a sparse file of 100 MB", sparse(QStringLiteral("sparse.txt"), 100'000'000), 321,
         "bytes, more than"},
        {"one byte over the limit", sparse(QStringLiteral("over.txt"), (16 << 20) + 1), 321,
         "bytes, more than"},
    };
    for (const Case& c : cases) {
        try {
            load(site, c.path);
            // ADD_FAILURE records the failure and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says)))
                << e.description().toStdString();
        }
        // Checked after each case on the same instance, so a load that changed the text is named
        // by its case.
        EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Before")) << c.what;
    }
}

// A missing file in an existing folder gives 53, a missing folder on the way to it 76, and a
// folder in the file's place 75.
INSTANTIATE_TEST_SUITE_P(Paths, LoadFailures,
                         testing::Values(Missing{"FileNotFound", "no-such-file.txt", 53},
                                         Missing{"PathNotFound", "no-such-folder/credits.txt", 76},
                                         Missing{"AFolder", "", 75}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace scrollertest
