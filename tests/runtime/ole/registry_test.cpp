// Classes found through the user's and the system's registries, entered by
// the module's own registration.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <functional>
#include <optional>

#include <formsrt/core/settingsfile.h>
#include <formsrt/ole/host/latebound.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/registry/registry.h>
#include "gauge.h"

namespace {

using namespace formsrt;
using namespace formsrt::ole;

// A new fixture is made for each test, so each starts with an empty temporary folder in which
// neither registry file exists yet. The environment belongs to the whole process, and setting it
// again here undoes what an earlier test changed or unset.
class Registry : public testing::Test {
protected:
    Registry() {
        userFile = dir.filePath(QStringLiteral("user/registry.ini"));
        systemFile = dir.filePath(QStringLiteral("system/registry.ini"));
        qputenv("FORMSRT_REGISTRY", QFile::encodeName(userFile));
        qputenv("FORMSRT_SYSTEM_REGISTRY", QFile::encodeName(systemFile));
        // The machine's own configuration folders are kept out.
        qunsetenv("XDG_CONFIG_DIRS");
    }
    // The registration scope and the loaded modules outlive a test, so both are reset for the next
    // one. This runs before the members are destroyed, while the temporary folder still exists.
    ~Registry() override {
        setRegistrationScope(RegistryScope::User);
        freeUnusedModules();
    }
    QTemporaryDir dir;
    QString userFile;
    QString systemFile;
};

TEST_F(Registry, TheEnvironmentChoosesTheFiles) {
    EXPECT_EQ(registryPath(RegistryScope::User), userFile);
    EXPECT_EQ(registryPath(RegistryScope::System), systemFile);
    // Without its own variable, the user's registry is found below XDG_CONFIG_HOME.
    qunsetenv("FORMSRT_REGISTRY");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(registryPath(RegistryScope::User),
              QStringLiteral("/somewhere/config/formsrt/registry.ini"));
    // The constructor has unset XDG_CONFIG_DIRS, so the fallback here is the standard's default
    // folder, /etc/xdg.
    qunsetenv("FORMSRT_SYSTEM_REGISTRY");
    EXPECT_EQ(registryPath(RegistryScope::System), QStringLiteral("/etc/xdg/formsrt/registry.ini"));
}

TEST_F(Registry, RegistrationEntersExactlyTheModulesClassesAndLibrary) {
    // The second argument chooses the direction: false enters the module's classes, and true,
    // further down, removes them.
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    // The entries are read through QSettings and not through the library's own lookup, so the test
    // checks what is in the file itself.
    QSettings r(userFile, QSettings::IniFormat);
    const QString cls = QStringLiteral("Classes/") + gauge::Gauge::classId.toString();
    EXPECT_EQ(r.value(cls + QStringLiteral("/Module")).toString(), QStringLiteral(GAUGE_MODULE));
    EXPECT_EQ(r.value(cls + QStringLiteral("/ProgID")).toString(),
              QStringLiteral("FormsrtTest.Gauge"));
    EXPECT_TRUE(r.value(cls + QStringLiteral("/Control")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("ProgIDs/FormsrtTest.Gauge")).toString(),
              gauge::Gauge::classId.toString());
    const QString lib = QStringLiteral("TypeLibs/") + gauge::kLibraryId.toString();
    EXPECT_EQ(r.value(lib + QStringLiteral("/Name")).toString(), QStringLiteral("FormsrtTest"));
    EXPECT_EQ(r.value(lib + QStringLiteral("/Version")).toString(), QStringLiteral("1.0"));
    // Comparing the complete list of groups shows that registration wrote nothing beside these
    // three, and the next check shows that the system's file was not made.
    EXPECT_EQ(r.childGroups(), (QStringList{QStringLiteral("Classes"), QStringLiteral("ProgIDs"),
                                            QStringLiteral("TypeLibs")}));
    EXPECT_FALSE(QFileInfo::exists(systemFile));

    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), true), HResult::Ok);
    // This object read the file before the module was unregistered. It must read again to see the
    // entries gone.
    r.sync();
    EXPECT_TRUE(r.allKeys().isEmpty());
}

TEST_F(Registry, AClassInTheUsersRegistryIsCreatedByItsProgrammaticId) {
    EXPECT_FALSE(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")).has_value());
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    // The programmatic id is found whatever its case.
    EXPECT_EQ(classIdFromProgId(QStringLiteral("formsrttest.GAUGE")), gauge::Gauge::classId);
    const auto where = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(where.has_value());
    EXPECT_EQ(where->foundIn, userFile);

    // The level is set by name and read by dispatch id, so both ways must reach the same property
    // of the created object.
    const LateBound gauge(createInstance(QStringLiteral("FormsrtTest.Gauge")).query<IDispatch>());
    gauge.setProperty(QStringLiteral("Level"), Variant(std::int32_t{3}));
    EXPECT_EQ(gauge.property(gauge::kLevel).toInt32(), 3);
}

TEST_F(Registry, TheSystemsRegistryIsSearchedAfterTheUsers) {
    // The scope decides which file registerServer writes. Lookups still search both registries, so
    // the class is found without naming a scope.
    setRegistrationScope(RegistryScope::System);
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    ASSERT_TRUE(findClass(gauge::Gauge::classId).has_value());
    EXPECT_EQ(findClass(gauge::Gauge::classId)->foundIn, systemFile);

    // The user's entry wins over the system's.
    QSettings user(userFile, QSettings::IniFormat);
    // The user's entry names the same class but a module that does not exist. The lookup must stop
    // there and fail, although the system's entry would work.
    user.setValue(
        QStringLiteral("Classes/") + gauge::Gauge::classId.toString() + QStringLiteral("/Module"),
        QStringLiteral("/nowhere/gauge.so"));
    // The entry must be on disk before createInstance reads the registry.
    user.sync();
    try {
        createInstance(gauge::Gauge::classId);
        FAIL() << "created from the system's entry";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::ModuleMissing);
        EXPECT_TRUE(e.description().contains(QStringLiteral("/nowhere/gauge.so"))) << e.what();
        // The message gives the registry file as well as the module, so a user can tell which
        // entry to correct.
        EXPECT_TRUE(e.description().contains(userFile)) << e.what();
    }
}

// Without FORMSRT_SYSTEM_REGISTRY the system's registry is the folder
// formsrt/ of the first of $XDG_CONFIG_DIRS that has one; a module registered
// there gets a drop-in file of its own, found until it is removed.
TEST_F(Registry, ADropInInTheFirstConfigurationFolderMakesTheClassFound) {
    // The first folder is never created and the other two each get a formsrt/ folder. The second
    // must therefore be chosen, being the first that has one.
    const QString first = dir.filePath(QStringLiteral("xdg-empty"));
    const QString second = dir.filePath(QStringLiteral("xdg-system"));
    const QString third = dir.filePath(QStringLiteral("xdg-later"));
    ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/formsrt")));
    ASSERT_TRUE(QDir().mkpath(third + QStringLiteral("/formsrt")));
    qunsetenv("FORMSRT_SYSTEM_REGISTRY");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(first + u':' + second + u':' + third));
    EXPECT_EQ(registryPath(RegistryScope::System),
              second + QStringLiteral("/formsrt/registry.ini"));

    setRegistrationScope(RegistryScope::System);
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    // The drop-in is named after the module's whole file name with .ini added, so a module x.so
    // gets x.so.ini.
    const QString dropIn = second + QStringLiteral("/formsrt/registry.d/") +
                           QFileInfo(QStringLiteral(GAUGE_MODULE)).fileName() +
                           QStringLiteral(".ini");
    EXPECT_EQ(registrationPath(QStringLiteral(GAUGE_MODULE)), dropIn);
    EXPECT_EQ(QDir(second + QStringLiteral("/formsrt/registry.d")).entryList(QDir::Files),
              QStringList{QFileInfo(dropIn).fileName()});
    // registryPath names registry.ini in this folder, but registration writes only the drop-in and
    // leaves that file unmade.
    EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral("/formsrt/registry.ini")));
    EXPECT_FALSE(QFileInfo::exists(userFile));

    const auto found = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->foundIn, dropIn);
    EXPECT_EQ(found->modulePath, QStringLiteral(GAUGE_MODULE));
    EXPECT_EQ(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")), gauge::Gauge::classId);

    // Deleting the drop-in by hand is enough to unregister the class. The class was found just
    // before, so a remembered result would fail the next two checks.
    ASSERT_TRUE(QFile::remove(dropIn));
    EXPECT_FALSE(findClass(gauge::Gauge::classId).has_value());
    EXPECT_FALSE(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")).has_value());

    // A later folder is not read once an earlier one has formsrt/.
    const QString later = third + QStringLiteral("/formsrt/registry.d/gauge.ini");
    // The temporary QSettings writes its file when it is destroyed at the end of this statement.
    QSettings(later, QSettings::IniFormat)
        .setValue(QStringLiteral("Classes/") + gauge::Gauge::classId.toString() +
                      QStringLiteral("/Module"),
                  QStringLiteral(GAUGE_MODULE));
    // Without this check the next one could pass merely because the later folder's file was never
    // written.
    ASSERT_TRUE(QFileInfo::exists(later));
    EXPECT_FALSE(findClass(gauge::Gauge::classId).has_value());
}

// Drop-ins are read in name order after registry.ini; the first that names
// the class wins, and unregistering removes the module's file and no other.
TEST_F(Registry, DropInsAreReadInNameOrderAndUnregisteringRemovesOnlyItsOwn) {
    const QString xdg = dir.filePath(QStringLiteral("xdg"));
    const QString folder = xdg + QStringLiteral("/formsrt/registry.d/");
    qunsetenv("FORMSRT_SYSTEM_REGISTRY");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdg));
    const QString moduleKey =
        QStringLiteral("Classes/") + gauge::Gauge::classId.toString() + QStringLiteral("/Module");
    // The files are created in the order 50, 10, 90, so finding 10-a.ini first cannot come from
    // the order of creation. Each module path holds its file's name, as in /opt/10-a.ini/gauge.so,
    // which shows whose entry was used.
    for (const char* name : {"50-b.ini", "10-a.ini", "90-c.ini"})
        QSettings(folder + QLatin1String(name), QSettings::IniFormat)
            .setValue(moduleKey, QStringLiteral("/opt/%1/gauge.so").arg(QLatin1String(name)));
    // This name sorts before all the others, so its entry would win if files without the .ini
    // ending were read.
    QSettings(folder + QStringLiteral("00-not-ini.txt"), QSettings::IniFormat)
        .setValue(moduleKey, QStringLiteral("/opt/txt/gauge.so"));

    // None of these module paths exists. findClass reports what the entry says and leaves opening
    // the module to later steps.
    auto found = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->foundIn, folder + QStringLiteral("10-a.ini"));
    EXPECT_EQ(found->modulePath, QStringLiteral("/opt/10-a.ini/gauge.so"));

    setRegistrationScope(RegistryScope::System);
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    const QStringList withModule = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Four files were written above, and the module's own drop-in makes five.
    EXPECT_EQ(withModule.size(), 5) << withModule.join(u' ').toStdString();
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), true), HResult::Ok);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("00-not-ini.txt"), QStringLiteral("10-a.ini"),
                           QStringLiteral("50-b.ini"), QStringLiteral("90-c.ini")}));
}

// No registry file has been made in this test. That is no error in itself: the result is "not
// registered", with the message naming the id and the user's registry.
TEST_F(Registry, AnUnknownProgrammaticIdIsNotRegistered) {
    try {
        createInstance(QStringLiteral("FormsrtTest.Nothing"));
        FAIL() << "created";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::ClassNotRegistered);
        EXPECT_TRUE(e.description().contains(QStringLiteral("FormsrtTest.Nothing"))) << e.what();
        EXPECT_TRUE(e.description().contains(userFile)) << e.what();
    }
}

// The gauge module with its RELRO segment moved to past its loadable ones.
QByteArray withRelroOutside(QByteArray image) {
    // The headers are copied out and back with memcpy, because a byte array need not be aligned
    // for these structures. ElfW picks the 32-bit or 64-bit layout of the running program.
    ElfW(Ehdr) header;
    std::memcpy(&header, image.constData(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        // Entry i starts i entry sizes after the table's offset. In the 64-bit layout an entry has
        // 56 bytes, so entry 2 starts 112 bytes into the table. The image is a copy, so the
        // caller's bytes stay unchanged.
        char* at = image.data() + header.e_phoff + i * sizeof(ElfW(Phdr));
        ElfW(Phdr) segment;
        std::memcpy(&segment, at, sizeof segment);
        if (segment.p_type != PT_GNU_RELRO)
            continue;
        // Only the addresses in memory change, here to 1 GiB. The file keeps its length and its
        // other segments, so a check for a file cut short would not notice it.
        segment.p_vaddr = segment.p_paddr = 0x40000000;
        std::memcpy(at, &segment, sizeof segment);
        return image;
    }
    // ADD_FAILURE is used because the fatal macros cannot be used in a function that returns a
    // value.
    ADD_FAILURE() << "the gauge module has no RELRO segment";
    return image;
}

// A module file that dlopen would map past its end (a crash on first touch),
// whose segments lie outside its mapped memory (a crash at exit after dlopen
// failed part-way) or that is no file at all is refused before it is loaded,
// naming it.
TEST_F(Registry, ADamagedModuleOrNoFileIsRefusedNamingIt) {
    QFile built(QStringLiteral(GAUGE_MODULE));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray whole = built.readAll();
    struct Case {
        const char* what;
        std::optional<QByteArray> bytes;  // none for a FIFO in the module's place
        const char* says;
    };
    // A 64-bit ELF header has 64 bytes, so 40 ends inside it. Where the program headers follow
    // directly, 200 leaves 136 bytes for them: two whole entries of 56 and part of a third. The
    // text in each case must appear in the error, so a module refused for another reason fails the
    // test.
    const Case cases[] = {
        {"cut inside the ELF header", whole.left(40), "shorter than an ELF header"},
        {"cut inside the program headers", whole.left(200), "cut short"},
        {"cut inside a loaded segment", whole.left(32768), "cut short"},
        {"a RELRO segment outside the loadable ones", withRelroOutside(whole),
         "outside every loadable segment"},
        {"a FIFO", std::nullopt, "not a regular file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, from damaged-1.so to damaged-5.so, so the path in a message
        // can only mean the file of that case.
        const QString path = dir.filePath(QStringLiteral("damaged-%1.so").arg(++n));
        if (!c.bytes) {
            // Opening a FIFO for reading waits until someone writes to it. The kind of file must
            // therefore be checked before it is opened in the usual way, or this case would hang.
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // The scope closes the copy, and so writes out its buffer, before registerServer opens
            // the same path.
            QFile copy(path);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(*c.bytes);
        }
        try {
            registerServer(path, false);
            // This failure does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CreateError& e) {
            EXPECT_EQ(e.reason(), CreateError::Reason::ModuleNotLoadable) << c.what;
            EXPECT_EQ(e.number(), 48) << c.what;
            EXPECT_TRUE(e.description().contains(path)) << e.what();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.what();
        }
    }
    // A refused module must leave no trace: not even an empty registry file is made.
    EXPECT_FALSE(QFileInfo::exists(userFile));
}

// Puts something other than a small regular file where a settings file is
// looked for, and takes it away again.
class Misplaced {
public:
    enum class Kind { Fifo, Folder, Oversized };
    // A constructor cannot use the fatal test macros, so success is kept in made_ and the test
    // asserts it.
    Misplaced(const QString& path, Kind kind) : path_(path) {
        takeAway();  // what a run that was killed left behind
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
            case Kind::Fifo:
                made_ = mkfifo(name.constData(), 0600) == 0;
                break;
            case Kind::Folder:
                made_ = QDir().mkdir(path);
                break;
            case Kind::Oversized: {
                QFile file(path);  // sparse: costs no disk
                // One byte over the limit is the smallest size that must be refused.
                made_ = file.open(QIODevice::WriteOnly) && file.resize(kMaxSettingsSize + 1);
                break;
            }
        }
    }
    ~Misplaced() { takeAway(); }
    bool made() const { return made_; }

private:
    // Only one of the two calls fits what is there. rmdir removes an empty folder and remove takes
    // a file or a FIFO, while the other call fails and changes nothing.
    void takeAway() const {
        QDir().rmdir(path_);
        QFile::remove(path_);
    }
    QString path_;
    bool made_ = false;
};

// A manifest or registry that is a FIFO, a folder or too large is an error
// naming it, never a hang, a search through gigabytes or "not registered".
TEST_F(Registry, ASettingsFileThatCannotBeReadIsAnErrorNamingIt) {
    using Kind = Misplaced::Kind;
    struct Case {
        const char* which;
        Kind kind;
        const char* says;
    };
    const Case cases[] = {
        {"manifest", Kind::Fifo, "not a regular file"},
        {"manifest", Kind::Folder, "not a regular file"},
        {"manifest", Kind::Oversized, "bytes, more than"},
        {"user", Kind::Fifo, "not a regular file"},
        {"user", Kind::Oversized, "bytes, more than"},
        {"system", Kind::Fifo, "not a regular file"},
        {"system", Kind::Folder, "not a regular file"},
    };
    for (const Case& c : cases) {
        const QString which = QLatin1String(c.which);
        const QString path = which == QLatin1String("manifest") ? manifestPath()
                             : which == QLatin1String("user")   ? userFile
                                                                : systemFile;
        // The object lives to the end of the loop's body, so it is in place for both lookups and
        // gone before the next case uses the same path.
        const Misplaced thing(path, c.kind);
        ASSERT_TRUE(thing.made()) << c.which;
        // A lookup by class id and one by programmatic id must both report the unreadable file.
        // Wrapping the lambdas in std::function gives them one type, which the list needs.
        const auto lookUps = {
            std::function([] { createInstance(gauge::Gauge::classId); }),
            std::function([] { createInstance(QStringLiteral("FormsrtTest.Gauge")); }),
        };
        for (const auto& lookUp : lookUps) {
            try {
                lookUp();
                ADD_FAILURE() << c.which << ": created";
            } catch (const CreateError& e) {
                // LookupFailed is kept apart from ClassNotRegistered: a file that could not be
                // read says nothing about whether the class is in it.
                EXPECT_EQ(e.reason(), CreateError::Reason::LookupFailed) << e.what();
                EXPECT_EQ(e.number(), 75) << e.what();
                EXPECT_TRUE(e.description().contains(path)) << e.what();
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.what();
            }
        }
    }
}

// Qt's message handler is a plain function that cannot capture anything, so the warnings are
// gathered in a global.
QStringList gWarnings;

// While this handler is installed, messages of other kinds are dropped.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        gWarnings << text;
}

// QFile does not create missing folders, so the path's folder is made first.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The text is put together by hand to control its exact bytes, including what comes before the
// first section. Percent-encoding turns braces into %7B and %7D, and the backslash separates the
// class from its Module key inside the section.
QByteArray gaugeEntries(const QByteArray& before = {}) {
    return before + "[Classes]\n" + QUrl::toPercentEncoding(gauge::Gauge::classId.toString()) +
           "\\Module=" + QFile::encodeName(QStringLiteral(GAUGE_MODULE)) +
           "\n\n[ProgIDs]\nFormsrtTest.Gauge=" + gauge::Gauge::classId.toString().toLatin1() + "\n";
}

// Registries and configuration folders as people and packages leave them:
// each case prepares them, looks the gauge up and says what must hold.
TEST_F(Registry, LookupEdgeCases) {
    const QString cwd = QDir::currentPath();
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString xdg = dir.filePath(QStringLiteral("xdg"));
    const QString dropIns = xdg + QStringLiteral("/formsrt/registry.d/");
    // The cases run in order within one fixture, so each check has to put back the files, the
    // environment and the working folder it changed.
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a byte-order mark before the first section",
         [&] {
             writeFile(userFile, gaugeEntries("\xEF\xBB\xBF"));
             const auto found = findClass(gauge::Gauge::classId);
             ASSERT_TRUE(found.has_value());
             EXPECT_EQ(found->modulePath, QStringLiteral(GAUGE_MODULE));
             EXPECT_EQ(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")),
                       gauge::Gauge::classId);
             QFile::remove(userFile);
         }},
        {"relative and empty entries of XDG_CONFIG_DIRS",
         [&] {
             // Both a drop-in and a registry.ini are placed below the relative folder, so that
             // following the relative entry would find the gauge through either of them.
             writeFile(work + QStringLiteral("/rel/formsrt/registry.d/gauge.ini"), gaugeEntries());
             writeFile(work + QStringLiteral("/rel/formsrt/registry.ini"), gaugeEntries());
             ASSERT_TRUE(QDir::setCurrent(work));
             qunsetenv("FORMSRT_SYSTEM_REGISTRY");
             // This list has three entries: rel, an empty one and ./rel. None is absolute, so the
             // result is the same as with no list.
             qputenv("XDG_CONFIG_DIRS", "rel::./rel");
             EXPECT_EQ(registryPath(RegistryScope::System),
                       QStringLiteral("/etc/xdg/formsrt/registry.ini"));
             // The relative entry has a formsrt/ folder and comes first, yet it is passed over.
             // The absolute one is chosen although its folder has not been made yet.
             qputenv("XDG_CONFIG_DIRS", QFile::encodeName(QStringLiteral("rel:") + xdg));
             EXPECT_EQ(registryPath(RegistryScope::System),
                       xdg + QStringLiteral("/formsrt/registry.ini"));
             EXPECT_FALSE(findClass(gauge::Gauge::classId).has_value());
             EXPECT_FALSE(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")).has_value());
             QDir::setCurrent(cwd);
             qunsetenv("XDG_CONFIG_DIRS");
             qputenv("FORMSRT_SYSTEM_REGISTRY", QFile::encodeName(systemFile));
         }},
        {"drop-ins that cannot be read, before a good one",
         [&] {
             qunsetenv("FORMSRT_SYSTEM_REGISTRY");
             qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdg));
             // The numbers in the names put the three unreadable files before the good one, so a
             // lookup must get past each of them. The two Misplaced objects remove their files
             // when the check ends.
             const Misplaced big(dropIns + QStringLiteral("10-big.ini"),
                                 Misplaced::Kind::Oversized);
             const Misplaced fifo(dropIns + QStringLiteral("20-fifo.ini"), Misplaced::Kind::Fifo);
             const QString device = dropIns + QStringLiteral("30-device.ini");
             // Reading this device never reaches an end, so the link must be judged by what it
             // points to.
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
             const QString good = dropIns + QStringLiteral("50-good.ini");
             writeFile(good, gaugeEntries());
             gWarnings.clear();
             const auto previous = qInstallMessageHandler(keepWarning);
             // Two rounds of two lookups pass the bad files four times, but each file may be
             // warned about only once.
             for (int i = 0; i < 2; ++i) {
                 const auto found = findClass(gauge::Gauge::classId);
                 ASSERT_TRUE(found.has_value());
                 EXPECT_EQ(found->foundIn, good);
                 EXPECT_EQ(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")),
                           gauge::Gauge::classId);
             }
             qInstallMessageHandler(previous);
             for (const char* name : {"10-big.ini", "20-fifo.ini", "30-device.ini"}) {
                 EXPECT_EQ(gWarnings.filter(dropIns + QLatin1String(name)).size(), 1)
                     << name << ": " << gWarnings.join(u'\n').toStdString();
             }
             // The checks above find one warning for each file, and this total shows that there
             // were no others.
             EXPECT_EQ(gWarnings.size(), 3) << gWarnings.join(u'\n').toStdString();
             QFile::remove(device);
             QFile::remove(good);
             qunsetenv("XDG_CONFIG_DIRS");
             qputenv("FORMSRT_SYSTEM_REGISTRY", QFile::encodeName(systemFile));
         }},
        {"a manifest section without Module=",
         [&] {
             // A manifest names the class directly as its section, without the Classes group of a
             // registry. This one has a ProgID but no Module key.
             writeFile(manifestPath(), "[" + gauge::Gauge::classId.toString().toLatin1() +
                                           "]\nProgID=FormsrtTest.Gauge\n");
             try {
                 createInstance(gauge::Gauge::classId);
                 ADD_FAILURE() << "created";
             } catch (const CreateError& e) {
                 // The class counts as found, so the error is a missing module and not an
                 // unregistered class.
                 EXPECT_EQ(e.reason(), CreateError::Reason::ModuleMissing) << e.what();
                 EXPECT_TRUE(e.description().contains(manifestPath())) << e.what();
                 EXPECT_TRUE(e.description().contains(QLatin1String("names no module")))
                     << e.what();
             }
             QFile::remove(manifestPath());
         }},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to any failure inside its check. A fatal failure there
        // returns from that check only, and the next case still runs.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// A registry's relative module path is not looked for in the working folder,
// even when a module of that name is there.
TEST_F(Registry, ARelativeModuleInARegistryIsRefused) {
    const QFileInfo gaugeFile(QStringLiteral(GAUGE_MODULE));
    const QString cwd = QDir::currentPath();
    // The working folder is the module's own, so its bare file name would open if it were taken
    // relative to that folder.
    ASSERT_TRUE(QDir::setCurrent(gaugeFile.absolutePath()));
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    QFile registry(userFile);
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write("[Classes]\n" + QUrl::toPercentEncoding(gauge::Gauge::classId.toString()) +
                   "\\Module=" + QFile::encodeName(gaugeFile.fileName()) + "\n");
    // Closing writes the buffered entry to disk, where the lookup reads it.
    registry.close();
    try {
        createInstance(gauge::Gauge::classId);
        ADD_FAILURE() << "loaded from the working folder";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::ModuleNotLoadable) << e.what();
        // The message must quote the path as the registry has it, not as completed with some
        // folder.
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"%1\"").arg(gaugeFile.fileName())))
            << e.what();
        EXPECT_TRUE(e.description().contains(userFile)) << e.what();
    }
    // The error alone does not show that nothing was loaded on the way. This check counts on the
    // fixture having freed the modules of earlier tests.
    EXPECT_TRUE(loadedModules().isEmpty());
    QDir::setCurrent(cwd);
}

}  // namespace
