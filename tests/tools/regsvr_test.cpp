// regsvr registers and unregisters a module in a private registry and
// leaves it as it was; it refuses what is not a self-registering module.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Result of one finished run. The two streams are kept apart so that a test can tell a refusal on
// the standard error from a success message on the standard output.
struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

// Each test gets a temporary folder of its own, with the user's and the system registry both named
// inside it. Tests steer the child only through env, a copy of the test's environment, and the
// arguments; no registry file exists until a test or regsvr writes one.
class Regsvr : public testing::Test {
protected:
    Regsvr() : registry(dir.filePath(QStringLiteral("registry.ini"))) {
        // Set for every test, so that a run writing to the system registry by mistake leaves a
        // system.ini in the temporary folder. Tests of the search through XDG_CONFIG_DIRS must
        // take this variable out first.
        env.insert(QStringLiteral("FORMSRT_SYSTEM_REGISTRY"),
                   dir.filePath(QStringLiteral("system.ini")));
    }

    // Runs regsvr on args with file as the user's registry; inChild runs in
    // the child process before regsvr starts.
    Outcome regsvr(const QStringList& args, const QString& file = {},
                   const std::function<void()>& inChild = {}) const {
        QProcess p;
        QProcessEnvironment childEnv = env;
        // Set on the copy and last, so a value inherited from the developer's environment cannot
        // reach the child. An empty file argument stands for the fixture's own registry.
        childEnv.insert(QStringLiteral("FORMSRT_REGISTRY"), file.isEmpty() ? registry : file);
        p.setProcessEnvironment(childEnv);
        // The modifier runs in the child between fork and exec, so a umask, working folder or
        // limit set there does not touch the test process.
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start(QStringLiteral(REGSVR), args);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method has to return an Outcome.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // A missing or unreadable registry gives the same result as an empty one, so a test that
    // compares contents should first know that there are some.
    QByteArray bytes() const {
        QFile f(registry);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay declared before registry: members are initialized in this order, and the
    // constructor builds registry from dir.
    QTemporaryDir dir;
    QString registry;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(Regsvr, RegistersAndUnregistersLeavingTheRegistryAsItWas) {
    {
        // Another program's entry, written the way the registry is written.
        QSettings other(registry, QSettings::IniFormat);
        other.setValue(QStringLiteral("Classes/{11111111-2222-3333-4444-555555555555}/Module"),
                       QStringLiteral("/opt/other/libother.so"));
        other.setValue(QStringLiteral("ProgIDs/Other.Thing"),
                       QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    }
    // Read only after the block above has ended, since QSettings writes its pending values to the
    // file when it is destroyed.
    const QByteArray before = bytes();
    // Without this, a missing file before and after would compare equal and the test would prove
    // nothing.
    ASSERT_FALSE(before.isEmpty());

    const Outcome reg = regsvr({QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    EXPECT_TRUE(reg.out.contains(registry)) << reg.out.toStdString();
    {
        QSettings r(registry, QSettings::IniFormat);
        EXPECT_EQ(r.value(QStringLiteral("ProgIDs/FormsrtTest.Gauge")).toString(),
                  QStringLiteral("{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}"));
        EXPECT_EQ(r.value(QStringLiteral("ProgIDs/Other.Thing")).toString(),
                  QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    }
    // Shows that registering did change the file; otherwise the comparison after -u would hold
    // even if both runs did nothing.
    EXPECT_NE(bytes(), before);

    const Outcome unreg = regsvr({QStringLiteral("-u"), QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
    // Comparing bytes rather than keys also catches entries that were reordered or written in
    // another form.
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("system.ini"))));
}

// With --system and no FORMSRT_SYSTEM_REGISTRY the module gets a drop-in
// file of its own in the first configuration folder that has formsrt/; the
// files of other packages stay as they are, and -u removes exactly its own.
TEST_F(Regsvr, SystemRegistrationWritesAndRemovesOnlyTheModulesOwnFile) {
    const QString xdg = dir.filePath(QStringLiteral("xdg"));
    const QString dropIns = xdg + QStringLiteral("/formsrt/registry.d");
    // Also creates formsrt/ on the way, which is what makes xdg the folder to be chosen.
    ASSERT_TRUE(QDir().mkpath(dropIns));
    const QString other = dropIns + QStringLiteral("/libother.ini");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ProgIDs]\nOther.Thing={11111111-2222-3333-4444-555555555555}\n");
    }
    // The fixture's constructor set this variable; while it is there, --system does not get to
    // search the configuration folders.
    env.remove(QStringLiteral("FORMSRT_SYSTEM_REGISTRY"));
    // The first folder in the list is not created, so regsvr has to pass over it and settle on the
    // second, xdg.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"),
               dir.filePath(QStringLiteral("missing")) + u':' + xdg);
    // The drop-in takes the module's whole file name, suffix included: a module x.so gets
    // x.so.ini.
    const QString own = dropIns + u'/' + QFileInfo(QStringLiteral(GAUGE_MODULE)).fileName() +
                        QStringLiteral(".ini");

    const Outcome reg = regsvr({QStringLiteral("--system"), QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    EXPECT_TRUE(reg.out.contains(own)) << reg.out.toStdString();
    // The module's file name comes from the build, so its place before or after libother.ini is
    // not known here; sorting puts the expected list in the order QDir::Name gives.
    QStringList both{QFileInfo(own).fileName(), QStringLiteral("libother.ini")};
    both.sort();
    EXPECT_EQ(QDir(dropIns).entryList(QDir::Files, QDir::Name), both);
    EXPECT_EQ(QSettings(own, QSettings::IniFormat)
                  .value(QStringLiteral("ProgIDs/FormsrtTest.Gauge"))
                  .toString(),
              QStringLiteral("{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}"));
    // Neither a single shared system file nor the user's registry may appear as a side effect of
    // --system.
    EXPECT_FALSE(QFile::exists(xdg + QStringLiteral("/formsrt/registry.ini")));
    EXPECT_FALSE(QFile::exists(registry));

    const Outcome unreg =
        regsvr({QStringLiteral("-u"), QStringLiteral("--system"), QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
    EXPECT_EQ(QDir(dropIns).entryList(QDir::Files), QStringList{QStringLiteral("libother.ini")});
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "[ProgIDs]\nOther.Thing={11111111-2222-3333-4444-555555555555}\n");
}

// One command line that must fail: what labels the case in failure messages, and says is a piece
// of text the standard error must contain.
struct Refusal {
    const char* what;
    QStringList args;
    const char* says;
};

// Each Refusal runs in a fixture of its own, so a registry written by one case cannot be mistaken
// for the work of another.
class RegsvrRefuses : public Regsvr, public testing::WithParamInterface<Refusal> {};

TEST_P(RegsvrRefuses, AndChangesNothing) {
    const Outcome run = regsvr(GetParam().args);
    EXPECT_NE(run.exitCode, 0) << GetParam().what;
    EXPECT_TRUE(run.err.contains(QLatin1String(GetParam().says)))
        << GetParam().what << ": " << run.err.toStdString();
    // Nothing in this test creates the registry, so its mere existence means that a refused run
    // wrote to it.
    EXPECT_FALSE(QFile::exists(registry)) << GetParam().what;
}

// Each row fails for a different reason, so the expected text matters as much as the status. The
// last passes no arguments at all: usage then goes to the standard error with a failing status,
// unlike an explicit request for help.
INSTANTIATE_TEST_SUITE_P(Cases, RegsvrRefuses,
                         testing::Values(Refusal{"a module without the mark",
                                                 {QStringLiteral(UNMARKED_MODULE)},
                                                 "not marked self-registering"},
                                         Refusal{"a library without the exports",
                                                 {QStringLiteral(NOEXPORTS_MODULE)},
                                                 "DllRegisterServer"},
                                         Refusal{"a missing file",
                                                 {QStringLiteral("/nowhere/libnothing.so")},
                                                 "does not exist"},
                                         Refusal{"no module named", {}, "usage"}));

TEST_F(Regsvr, RefusesAModuleCutShortNamingIt) {
    QFile built(QStringLiteral(GAUGE_MODULE));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("libcut.so"));
    QFile copy(cut);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Keeps the first 32768 bytes only. The module must be larger than that, or the copy would be
    // whole and nothing would be cut short.
    copy.write(built.read(32768));
    // Closing writes out what QFile still buffers, so regsvr sees the full 32768 bytes and not
    // fewer.
    copy.close();

    const Outcome run = regsvr({cut});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(cut) && run.err.contains(QLatin1String("cut short")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(registry));
}

TEST_F(Regsvr, LeavesEveryLineItDidNotEnterByteForByte) {
    // Holds what a rewrite through QSettings would lose: comments, blank lines, spaces around the
    // equals sign and a comment after a value. The braces of the class key are escaped as %7B and
    // %7D, the way QSettings writes them in a key, while those in the value stand as typed.
    const QByteArray handWritten =
        "; Classes installed by hand.\n"
        "\n"
        "[Classes]\n"
        "; the other program's class\n"
        "%7B11111111-2222-3333-4444-555555555555%7D\\Module = /opt/other/libother.so\n"
        "\n"
        "; its name\n"
        "[ProgIDs]\n"
        "Other.Thing={11111111-2222-3333-4444-555555555555}   ; kept as typed\n"
        "; the end\n";
    QFile file(registry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(handWritten);
    file.close();

    const Outcome reg = regsvr({QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    {
        QSettings r(registry, QSettings::IniFormat);
        EXPECT_EQ(r.value(QStringLiteral("ProgIDs/FormsrtTest.Gauge")).toString(),
                  QStringLiteral("{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}"));
        // QSettings decodes %7B and %7D to braces and takes the backslash in the key for a group
        // separator, hence the slash here.
        EXPECT_EQ(r.value(QStringLiteral("Classes/{11111111-2222-3333-4444-555555555555}/Module"))
                      .toString(),
                  QStringLiteral("/opt/other/libother.so"));
    }
    // Looks for each line together with its line end, but not for the order of the lines; the
    // comparison after -u covers that. The text ends in a line end, so the last piece is empty and
    // matches any line end.
    for (const QByteArray& line : handWritten.split('\n'))
        EXPECT_TRUE(bytes().contains(line + '\n')) << line.toStdString();

    const Outcome unreg = regsvr({QStringLiteral("-u"), QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
    EXPECT_EQ(bytes(), handWritten);
}

// A registry that cannot be read or written is a failure naming it, never a
// hang or a success.
TEST_F(Regsvr, FailsNamingARegistryItCannotReadOrWrite) {
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // program that opened it without checking would hang until the wait in regsvr() runs out.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Limits files to 100 bytes. By default SIGXFSZ would kill the process at the limit; both the
    // limit and the ignored signal survive exec, so regsvr itself gets a failed write that it can
    // report.
    const auto smallFiles = [] {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    };
    // file serves twice: as the registry given to regsvr and as the name its error message must
    // contain.
    struct Case {
        const char* what;
        QString file;
        std::function<void()> inChild;
        QStringList args;
        const char* says;
    };
    const QString module = QStringLiteral(GAUGE_MODULE);
    const QString unregister = QStringLiteral("-u");
    // Opening /dev/full works and only writes to it fail, yet the expected message is about the
    // kind of file, as for the FIFO. Only the last case has a path where a regular file could be
    // written, and there the size limit stops it.
    const Case cases[] = {
        {"registering in a FIFO", fifo, {}, {module}, "not a regular file"},
        {"unregistering from a FIFO", fifo, {}, {unregister, module}, "not a regular file"},
        {"registering in a device that refuses writes",
         QStringLiteral("/dev/full"),
         {},
         {module},
         "not a regular file"},
        {"registering past the process's file size limit",
         registry,
         smallFiles,
         {module},
         "cannot be written"},
    };
    for (const Case& c : cases) {
        const Outcome run = regsvr(c.args, c.file, c.inChild);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.err.contains(c.file)) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says)))
            << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.what << ": " << run.out.toStdString();
    }
    // The last case was pointed at this path, so the failed write must not leave a partial
    // registry behind.
    EXPECT_FALSE(QFile::exists(registry));
    // QDir::System is needed for the FIFO to be listed at all. It must be the only entry, so a
    // leftover temporary file with a visible name fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              QStringList{QStringLiteral("fifo.ini")});
}

const QString kGaugeClass = QStringLiteral("{3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");

// Permission bits only, without the file type. A path that cannot be examined gives 0, which
// matches none of the modes expected below.
mode_t modeOf(const QString& path) {
    // The struct keyword is required, because the function stat hides the type of the same name.
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Replaces the whole file, creating its folder if needed; the file is closed on return, so a run
// started next sees all of it. A failed ASSERT leaves only this helper, not its caller.
void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Registries as people and other tools leave them, and the folders regsvr
// is pointed at: each case prepares the folder, runs regsvr and says what
// must hold after.
TEST_F(Regsvr, RegistryEdgeCases) {
    const QString module = QStringLiteral(GAUGE_MODULE);
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString xdg = dir.filePath(QStringLiteral("xdg"));
    ASSERT_TRUE(QDir().mkpath(work));
    // A gauge module under another file name, for cases where the name decides the result.
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    const auto copyOfGauge = [&](const QString& name) {
        const QString path = work + u'/' + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(module, path));
        return path;
    };
    // Builds a modifier for regsvr(). It captures by value because it runs after this lambda has
    // returned, and the path is encoded beforehand so that the forked child makes only system
    // calls. Status 99 tells a failed chdir from regsvr's own statuses expected here.
    const auto inFolder = [](const QString& folder, mode_t mask) {
        const QByteArray name = QFile::encodeName(folder);
        return [name, mask] {
            umask(mask);
            if (chdir(name.constData()) != 0)
                _exit(99);
        };
    };
    // Turning it on takes away the override, so that --system searches XDG_CONFIG_DIRS; turning it
    // off restores what the constructor set. A case that turns it on turns it off again for those
    // that follow.
    const auto system = [&](bool on) {
        env.remove(QStringLiteral("FORMSRT_SYSTEM_REGISTRY"));
        if (!on)
            env.insert(QStringLiteral("FORMSRT_SYSTEM_REGISTRY"),
                       dir.filePath(QStringLiteral("system.ini")));
    };
    const QString dropIns = xdg + QStringLiteral("/formsrt/registry.d");
    const auto dropInFiles = [&] { return QDir(dropIns).entryList(QDir::Files, QDir::Name); };

    struct Case {
        const char* what;
        std::function<void()> check;
    };
    // The cases run in order in one fixture and share its folder and env. The one with the
    // unreadable folder name expects no registry, which holds because the umask case removes it
    // and those in between write elsewhere.
    const Case cases[] = {
        {"a byte-order mark before the first section hides nothing from -u",
         [&] {
             // The mark stands directly before the section header, so a reader that took it for
             // part of the line would not find [Classes] and would leave the entry behind.
             const QByteArray before =
                 "\xEF\xBB\xBF[Classes]\n%7B3B7C1D23-5E4F-4A6B-8C9D-0E1F2A3B4C5D%7D"
                 "\\Module=" +
                 QFile::encodeName(module) + "\n";
             writeAll(registry, before);
             const Outcome unreg = regsvr({QStringLiteral("-u"), module});
             EXPECT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
             // The entry and the section it leaves empty are both gone, while the three bytes of
             // the mark stay.
             EXPECT_EQ(bytes(), "\xEF\xBB\xBF") << bytes().toStdString();
         }},
        {"register then unregister without a final line end is byte for byte",
         [&] {
             // A key outside any section, a section with CRLF line ends and a lone comment. A
             // section added after such text needs a line end before it, and -u has to take that
             // away again too.
             for (const QByteArray& before :
                  {QByteArray("x=1"), QByteArray("[ProgIDs]\r\nOther.Thing={1}"),
                   QByteArray("; by hand")}) {
                 writeAll(registry, before);
                 EXPECT_EQ(regsvr({module}).exitCode, 0);
                 EXPECT_EQ(QSettings(registry, QSettings::IniFormat)
                               .value(QStringLiteral("ProgIDs/FormsrtTest.Gauge"))
                               .toString(),
                           kGaugeClass);
                 EXPECT_EQ(regsvr({QStringLiteral("-u"), module}).exitCode, 0);
                 EXPECT_EQ(bytes(), before);
             }
         }},
        {"a new registry file honours the umask",
         [&] {
             QFile::remove(registry);
             EXPECT_EQ(regsvr({module}, {}, inFolder(work, 077)).exitCode, 0);
             // A new file starts from 0666: without the bits of 077 that leaves 0600, and below,
             // without those of 027, 0640.
             EXPECT_EQ(modeOf(registry), 0600u);
             EXPECT_EQ(regsvr({QStringLiteral("-u"), module}).exitCode, 0);
             // Unregistering may leave the file in place, and an existing file would keep its old
             // mode, so it must go before the second umask is tried.
             QFile::remove(registry);
             EXPECT_EQ(regsvr({module}, {}, inFolder(work, 027)).exitCode, 0);
             EXPECT_EQ(modeOf(registry), 0640u);
             QFile::remove(registry);
         }},
        {"relative and empty entries of XDG_CONFIG_DIRS are ignored by --system",
         [&] {
             system(true);
             ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/rel/formsrt")));
             ASSERT_TRUE(QDir().mkpath(xdg + QStringLiteral("/formsrt")));
             // Splits into rel, an empty entry and xdg. The run starts in work, where rel/formsrt
             // does exist, so a relative entry would be found if it were not ignored.
             env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("rel::") + xdg);
             const Outcome reg =
                 regsvr({QStringLiteral("--system"), module}, {}, inFolder(work, 022));
             EXPECT_EQ(reg.exitCode, 0) << reg.err.toStdString();
             EXPECT_TRUE(reg.out.contains(dropIns)) << reg.out.toStdString();
             EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/rel/formsrt/registry.d")));
             EXPECT_EQ(regsvr({QStringLiteral("-u"), QStringLiteral("--system"), module}, {},
                              inFolder(work, 022))
                           .exitCode,
                       0);
             env.remove(QStringLiteral("XDG_CONFIG_DIRS"));
             system(false);
         }},
        {"a relative XDG_CONFIG_HOME is ignored",
         [&] {
             // Starts the process by hand, because regsvr() would set FORMSRT_REGISTRY again and
             // the fallback to the configuration folder would never be reached.
             env.remove(QStringLiteral("FORMSRT_REGISTRY"));
             env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("conf"));
             // Keeps the run away from the real home folder: with XDG_CONFIG_HOME ignored, the
             // registry goes to .config under this one.
             env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
             QProcess p;
             p.setProcessEnvironment(env);
             p.setWorkingDirectory(work);
             p.start(QStringLiteral(REGSVR), {module});
             ASSERT_TRUE(p.waitForFinished(120000));
             EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
             EXPECT_TRUE(QFileInfo::exists(
                 dir.filePath(QStringLiteral("home/.config/formsrt/registry.ini"))));
             EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/conf")));
             env.remove(QStringLiteral("XDG_CONFIG_HOME"));
         }},
        {"modules of one base name get drop-ins of their own",
         [&] {
             system(true);
             env.insert(QStringLiteral("XDG_CONFIG_DIRS"), xdg);
             // Both names are the same up to the first dot, and even up to the second, so a
             // drop-in named after such a shortened form would be shared: v3 would replace v2's
             // file, and removing one would remove both.
             const QString v2 = copyOfGauge(QStringLiteral("lib.zyk.v2.so"));
             const QString v3 = copyOfGauge(QStringLiteral("lib.zyk.v3.so"));
             EXPECT_EQ(regsvr({QStringLiteral("--system"), v2}).exitCode, 0);
             EXPECT_EQ(regsvr({QStringLiteral("--system"), v3}).exitCode, 0);
             EXPECT_EQ(dropInFiles(), (QStringList{QStringLiteral("lib.zyk.v2.so.ini"),
                                                   QStringLiteral("lib.zyk.v3.so.ini")}));
             EXPECT_EQ(regsvr({QStringLiteral("-u"), QStringLiteral("--system"), v2}).exitCode, 0);
             EXPECT_EQ(dropInFiles(), QStringList{QStringLiteral("lib.zyk.v3.so.ini")});
             EXPECT_EQ(regsvr({QStringLiteral("-u"), QStringLiteral("--system"), v3}).exitCode, 0);
             EXPECT_TRUE(dropInFiles().isEmpty());
             env.remove(QStringLiteral("XDG_CONFIG_DIRS"));
             system(false);
         }},
        {"a module in a folder whose name is no UTF-8 is refused naming it",
         [&] {
             QProcess p;
             QProcessEnvironment childEnv = env;
             childEnv.insert(QStringLiteral("FORMSRT_REGISTRY"), registry);
             p.setProcessEnvironment(childEnv);
             // The shell builds the path because the bytes 0xFF 0xFE do not survive a QString
             // argument. After -c and the script, sh takes REGSVR as $0 and work as $1; printf
             // turns the octal \377\376 into the bytes, and exec makes the exit status regsvr's
             // own.
             p.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec \"$0\" \"$(printf '%s/\\377\\376/gauge.so' \"$1\")\""),
                      QStringLiteral(REGSVR), work});
             ASSERT_TRUE(p.waitForFinished(120000));
             EXPECT_EQ(p.exitCode(), 1);
             const QString err = QString::fromLocal8Bit(p.readAllStandardError());
             EXPECT_TRUE(err.contains(work + QStringLiteral("/\\xFF\\xFE/gauge.so")))
                 << err.toStdString();
             EXPECT_TRUE(err.contains(QLatin1String("cannot be represented"))) << err.toStdString();
             EXPECT_FALSE(QFile::exists(registry));
         }},
        {"a module whose name begins with a dot gets no hidden drop-in",
         [&] {
             system(true);
             env.insert(QStringLiteral("XDG_CONFIG_DIRS"), xdg);
             const Outcome reg =
                 regsvr({QStringLiteral("--system"), copyOfGauge(QStringLiteral(".hidden.so"))});
             EXPECT_EQ(reg.exitCode, 1);
             EXPECT_TRUE(reg.err.contains(QLatin1String("begins with a dot")))
                 << reg.err.toStdString();
             EXPECT_TRUE(reg.out.isEmpty()) << reg.out.toStdString();
             // Lists hidden files too, since a drop-in named after .hidden.so would itself begin
             // with a dot and be missing from a plain listing.
             EXPECT_TRUE(QDir(dropIns).entryList(QDir::Files | QDir::Hidden).isEmpty());
             env.remove(QStringLiteral("XDG_CONFIG_DIRS"));
             system(false);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure inside check(), whose own messages often do not
        // tell which case is running.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// Programs registering into one registry at once each keep their change:
// without the lock, one of two read the file before the other's write and
// wrote it back without it, and both said "Registered".
TEST_F(Regsvr, ConcurrentRunsLoseNothing) {
    const QString gauge = QStringLiteral(GAUGE_MODULE);
    const QString scroller = QStringLiteral(SCROLLER_MODULE);
    constexpr int kRounds = 12;
    // Whether the runs collide depends on timing, so one round proves little. Each starts without
    // a registry, so that creating the file is contested as well.
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(registry);
        std::vector<std::unique_ptr<QProcess>> runs;
        // All four are started before any is waited for. Each module comes twice, so runs of the
        // same module compete as well as runs of different ones, and a repeated registration must
        // succeed too.
        for (const QString& module : {gauge, scroller, gauge, scroller}) {
            auto& p = runs.emplace_back(std::make_unique<QProcess>());
            QProcessEnvironment childEnv = env;
            childEnv.insert(QStringLiteral("FORMSRT_REGISTRY"), registry);
            p->setProcessEnvironment(childEnv);
            p->start(QStringLiteral(REGSVR), {module});
        }
        for (const auto& p : runs) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        const QSettings r(registry, QSettings::IniFormat);
        EXPECT_EQ(r.value(QStringLiteral("ProgIDs/FormsrtTest.Gauge")).toString(), kGaugeClass)
            << "round " << round;
        EXPECT_FALSE(r.value(QStringLiteral("ProgIDs/Scroller.zykScroller")).toString().isEmpty())
            << "round " << round;
        // Once all runs are done, no other visible file, such as a temporary copy, may remain
        // beside the registry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("registry.ini")}));
    }
}

// Help is asked for, not a mistake: it goes to the standard output, with
// status 0, and nothing is registered even with a module named.
TEST_F(Regsvr, HelpIsPrintedWithStatusZero) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Outcome run = regsvr({option, QStringLiteral(GAUGE_MODULE)});
        EXPECT_EQ(run.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("usage: regsvr"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("--system"))) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // Checked after each spelling, so neither option lets the module named after it be
        // registered.
        EXPECT_FALSE(QFile::exists(registry));
    }
}

}  // namespace
