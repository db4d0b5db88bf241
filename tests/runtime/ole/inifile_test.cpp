// The registry's INI text: read and written as Qt's settings format reads
// and writes it, and edited without disturbing any other line.
#include <formsrt/ole/registry/inifile.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using formsrt::ole::IniFile;

// These keys hold braces, a space, a dot and letters outside ASCII. In the file the first part of
// a key becomes the section and a later slash becomes a backslash, with special characters
// percent-encoded, as in %7BX%7D\Module.
const QString kKeys[] = {
    QStringLiteral("Classes/{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}/Module"),
    QStringLiteral("ProgIDs/Formsrt Test.Gauge \u00e9\u6f22"),
    QStringLiteral("TypeLibs/{3B7C1D20-5E4F-4A6B-8C9D-0E1F2A3B4C5D}/Description"),
};

// Many of these values change meaning if written bare: blanks at the ends are trimmed, a semicolon
// starts a comment, a comma makes a list, and a leading @ marks one of Qt's typed values.
const QString kValues[] = {
    QStringLiteral("/opt/lib/libgauge.so"),
    QStringLiteral("/home/me/my modules/lib.so"),
    QStringLiteral(" leading and trailing "),
    QStringLiteral("comma, semicolon; equals = "),
    QStringLiteral("quote \" backslash \\ tab \t newline \n return \r"),
    QStringLiteral("\u00e9t\u00e9 \u6f22\u5b57"),
    QStringLiteral("@at the start"),
    QStringLiteral("true"),
    QString(),
};

class Ini : public testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("registry.ini")); }
    // A file that cannot be opened reads as no bytes, so it shows up as a failed comparison in the
    // test.
    QByteArray read() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncating matters because the tests write the same path repeatedly, and a shorter text must
    // not keep the tail of a longer one. The function returns void because ASSERT_TRUE requires
    // it.
    void write(const QByteArray& bytes) const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(Ini, ReadsWhatQtWritesAndQtReadsWhatItWrites) {
    for (const QString& key : kKeys) {
        for (const QString& value : kValues) {
            // QSettings merges into a file that exists, so the last round's key would otherwise
            // still be there.
            QFile::remove(file());
            {
                // QSettings writes its file when it is destroyed at the latest. The inner scope
                // ends it before the text is read.
                QSettings qt(file(), QSettings::IniFormat);
                qt.setValue(key, value);
            }
            EXPECT_EQ(IniFile::parse(read()).value(key), value) << read().toStdString();

            IniFile ours;
            ours.setValue(key, value);
            write(ours.text());
            QSettings qt(file(), QSettings::IniFormat);
            EXPECT_EQ(qt.value(key).toString(), value) << read().toStdString();
            // The list of keys must hold just this one, spelled as given, so a key split or
            // escaped wrongly fails even if its value can be read.
            EXPECT_EQ(qt.allKeys(), QStringList{key}) << read().toStdString();
        }
    }
}

TEST_F(Ini, AddingAndRemovingKeysGivesBackTheTextByteForByte) {
    // The texts differ in what an edit could disturb: a missing final line end, CRLF line ends,
    // comments, blanks around the equals sign, empty sections, sections in another order and a
    // byte-order mark.
    const QByteArray texts[] = {
        "",
        "; a comment and no line end",
        "x=1\n\n",
        "[Classes]\r\n; a comment\r\nA=1\r\n\r\n",
        "; by hand\n\n[Classes]\n%7BX%7D\\Module = /a.so ; typed so\n\n; next\n"
        "[ProgIDs]\nB=2\n; the end",
        "[TypeLibs]\n[ProgIDs]\n",
        "x=1",
        "[ProgIDs]\nB=2",
        "[ProgIDs]",
        "\xEF\xBB\xBF[ProgIDs]\r\nB=2\r\n",
    };
    // Two keys share the group TypeLibs/{L}, so one addition may need a new section and the next
    // must join it. Some texts already have one of the sections, and others have none.
    const QString added[][2] = {
        {QStringLiteral("TypeLibs/{L}/Name"), QStringLiteral("Lib")},
        {QStringLiteral("TypeLibs/{L}/Version"), QStringLiteral("1.0")},
        {QStringLiteral("Classes/{C}/Module"), QStringLiteral("/m/lib c.so")},
        {QStringLiteral("ProgIDs/P.Q"), QStringLiteral("{C}")},
    };
    for (const QByteArray& text : texts) {
        IniFile ini = IniFile::parse(text);
        const auto before = ini.entries().size();
        for (const auto& [key, value] : added)
            ini.setValue(key, value);
        write(ini.text());
        QSettings qt(file(), QSettings::IniFormat);
        for (const auto& [key, value] : added)
            EXPECT_EQ(qt.value(key).toString(), value) << ini.text().toStdString();
        // None of the added keys occurs in any of the texts, so the count must grow by exactly
        // four.
        EXPECT_EQ(ini.entries().size(), before + std::size(added));

        // As regsvr -u finds it: written, and read again by another run.
        ini = IniFile::parse(ini.text());
        // The last name is a key with a value of its own and no keys below it. Removing a group
        // must remove that key too.
        for (const QString& group : {QStringLiteral("TypeLibs/{L}"), QStringLiteral("Classes/{C}"),
                                     QStringLiteral("ProgIDs/P.Q")})
            ini.removeGroup(group);
        // For "x=1" the line break needed before the first new section must go again, while the
        // bare "[ProgIDs]" must keep its header.
        EXPECT_EQ(ini.text(), text);
    }
}

// Editors that write a byte-order mark put it before the first section.
TEST_F(Ini, AByteOrderMarkBeforeTheFirstSectionIsNoPartOfIt) {
    for (const QByteArray& text :
         {QByteArray("\xEF\xBB\xBF[Classes]\n%7BC%7D\\Module=/m.so\n"),
          QByteArray("\xEF\xBB\xBF  [Classes]\r\n%7BC%7D\\Module=/m.so\r\n")}) {
        IniFile ini = IniFile::parse(text);
        EXPECT_EQ(ini.value(QStringLiteral("Classes/{C}/Module")), QStringLiteral("/m.so"));
        ini.removeGroup(QStringLiteral("Classes/{C}"));
        // The section's header goes with its only key, including the blanks before it in the
        // second text. Just the three bytes of the mark remain.
        EXPECT_EQ(ini.text(), "\xEF\xBB\xBF");
    }
}

TEST_F(Ini, SettingAKeyAgainRewritesOnlyItsLine) {
    const QByteArray text = "[Classes]\n%7BC%7D\\Module = /old.so ; by hand\n%7BC%7D\\Name=N\n";
    IniFile ini = IniFile::parse(text);
    // Setting the value a key already has must leave the whole text as it is.
    ini.setValue(QStringLiteral("Classes/{C}/Name"), QStringLiteral("N"));
    EXPECT_EQ(ini.text(), text);
    // A changed value rewrites its line in the plain form, dropping the blanks around the equals
    // sign and the trailing comment. The Name line below it stays as it was.
    ini.setValue(QStringLiteral("Classes/{C}/Module"), QStringLiteral("/new.so"));
    EXPECT_EQ(ini.text(), "[Classes]\n%7BC%7D\\Module=/new.so\n%7BC%7D\\Name=N\n");
}

}  // namespace
