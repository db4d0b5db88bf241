// Classes found through the user's and the system's registries, entered by
// the module's own registration.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include <formsrt/core/settingsfile.h>
#include <formsrt/ole/host/latebound.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/registry/registry.h>
#include "gauge.h"

namespace {

using namespace formsrt;
using namespace formsrt::ole;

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
    qunsetenv("FORMSRT_REGISTRY");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(registryPath(RegistryScope::User),
              QStringLiteral("/somewhere/config/formsrt/registry.ini"));
    qunsetenv("FORMSRT_SYSTEM_REGISTRY");
    EXPECT_EQ(registryPath(RegistryScope::System), QStringLiteral("/etc/xdg/formsrt/registry.ini"));
}

TEST_F(Registry, RegistrationEntersExactlyTheModulesClassesAndLibrary) {
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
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
    EXPECT_EQ(r.childGroups(), (QStringList{QStringLiteral("Classes"), QStringLiteral("ProgIDs"),
                                            QStringLiteral("TypeLibs")}));
    EXPECT_FALSE(QFileInfo::exists(systemFile));

    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), true), HResult::Ok);
    r.sync();
    EXPECT_TRUE(r.allKeys().isEmpty());
}

TEST_F(Registry, AClassInTheUsersRegistryIsCreatedByItsProgrammaticId) {
    EXPECT_FALSE(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")).has_value());
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    EXPECT_EQ(classIdFromProgId(QStringLiteral("formsrttest.GAUGE")), gauge::Gauge::classId);
    const auto where = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(where.has_value());
    EXPECT_EQ(where->foundIn, userFile);

    const LateBound gauge(createInstance(QStringLiteral("FormsrtTest.Gauge")).query<IDispatch>());
    gauge.setProperty(QStringLiteral("Level"), Variant(std::int32_t{3}));
    EXPECT_EQ(gauge.property(gauge::kLevel).toInt32(), 3);
}

TEST_F(Registry, TheSystemsRegistryIsSearchedAfterTheUsers) {
    setRegistrationScope(RegistryScope::System);
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    ASSERT_TRUE(findClass(gauge::Gauge::classId).has_value());
    EXPECT_EQ(findClass(gauge::Gauge::classId)->foundIn, systemFile);

    // The user's entry wins over the system's.
    QSettings user(userFile, QSettings::IniFormat);
    user.setValue(
        QStringLiteral("Classes/") + gauge::Gauge::classId.toString() + QStringLiteral("/Module"),
        QStringLiteral("/nowhere/gauge.so"));
    user.sync();
    try {
        createInstance(gauge::Gauge::classId);
        FAIL() << "created from the system's entry";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::ModuleMissing);
        EXPECT_TRUE(e.description().contains(QStringLiteral("/nowhere/gauge.so"))) << e.what();
        EXPECT_TRUE(e.description().contains(userFile)) << e.what();
    }
}

// Without FORMSRT_SYSTEM_REGISTRY the system's registry is the folder
// formsrt/ of the first of $XDG_CONFIG_DIRS that has one; a module registered
// there gets a drop-in file of its own, found until it is removed.
TEST_F(Registry, ADropInInTheFirstConfigurationFolderMakesTheClassFound) {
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
    const QString dropIn = second + QStringLiteral("/formsrt/registry.d/") +
                           QFileInfo(QStringLiteral(GAUGE_MODULE)).fileName() +
                           QStringLiteral(".ini");
    EXPECT_EQ(registrationPath(QStringLiteral(GAUGE_MODULE)), dropIn);
    EXPECT_EQ(QDir(second + QStringLiteral("/formsrt/registry.d")).entryList(QDir::Files),
              QStringList{QFileInfo(dropIn).fileName()});
    EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral("/formsrt/registry.ini")));
    EXPECT_FALSE(QFileInfo::exists(userFile));

    const auto found = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->foundIn, dropIn);
    EXPECT_EQ(found->modulePath, QStringLiteral(GAUGE_MODULE));
    EXPECT_EQ(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")), gauge::Gauge::classId);

    ASSERT_TRUE(QFile::remove(dropIn));
    EXPECT_FALSE(findClass(gauge::Gauge::classId).has_value());
    EXPECT_FALSE(classIdFromProgId(QStringLiteral("FormsrtTest.Gauge")).has_value());

    // A later folder is not read once an earlier one has formsrt/.
    const QString later = third + QStringLiteral("/formsrt/registry.d/gauge.ini");
    QSettings(later, QSettings::IniFormat)
        .setValue(QStringLiteral("Classes/") + gauge::Gauge::classId.toString() +
                      QStringLiteral("/Module"),
                  QStringLiteral(GAUGE_MODULE));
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
    for (const char* name : {"50-b.ini", "10-a.ini", "90-c.ini"})
        QSettings(folder + QLatin1String(name), QSettings::IniFormat)
            .setValue(moduleKey, QStringLiteral("/opt/%1/gauge.so").arg(QLatin1String(name)));
    QSettings(folder + QStringLiteral("00-not-ini.txt"), QSettings::IniFormat)
        .setValue(moduleKey, QStringLiteral("/opt/txt/gauge.so"));

    auto found = findClass(gauge::Gauge::classId);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->foundIn, folder + QStringLiteral("10-a.ini"));
    EXPECT_EQ(found->modulePath, QStringLiteral("/opt/10-a.ini/gauge.so"));

    setRegistrationScope(RegistryScope::System);
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), false), HResult::Ok);
    const QStringList withModule = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(withModule.size(), 5) << withModule.join(u' ').toStdString();
    ASSERT_EQ(registerServer(QStringLiteral(GAUGE_MODULE), true), HResult::Ok);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("00-not-ini.txt"), QStringLiteral("10-a.ini"),
                           QStringLiteral("50-b.ini"), QStringLiteral("90-c.ini")}));
}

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

// A module file that dlopen would map past its end (a crash on first touch)
// or that is no file at all is refused before it is loaded, naming it.
TEST_F(Registry, AModuleCutShortOrNoFileIsRefusedNamingIt) {
    QFile built(QStringLiteral(GAUGE_MODULE));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray whole = built.readAll();
    struct Case {
        const char* what;
        qsizetype cut;  // bytes kept; 0 for a FIFO in the module's place
        const char* says;
    };
    const Case cases[] = {
        {"cut inside the ELF header", 40, "shorter than an ELF header"},
        {"cut inside the program headers", 200, "cut short"},
        {"cut inside a loaded segment", 32768, "cut short"},
        {"a FIFO", 0, "not a regular file"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("cut-%1.so").arg(c.cut));
        if (c.cut == 0) {
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile copy(path);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(whole.left(c.cut));
        }
        try {
            registerServer(path, false);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CreateError& e) {
            EXPECT_EQ(e.reason(), CreateError::Reason::ModuleNotLoadable) << c.what;
            EXPECT_EQ(e.number(), 48) << c.what;
            EXPECT_TRUE(e.description().contains(path)) << e.what();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(userFile));
}

// Puts something other than a small regular file where a settings file is
// looked for, and takes it away again.
class Misplaced {
public:
    enum class Kind { Fifo, Folder, Oversized };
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
                made_ = file.open(QIODevice::WriteOnly) && file.resize(kMaxSettingsSize + 1);
                break;
            }
        }
    }
    ~Misplaced() { takeAway(); }
    bool made() const { return made_; }

private:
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
        const Misplaced thing(path, c.kind);
        ASSERT_TRUE(thing.made()) << c.which;
        const auto lookUps = {
            std::function([] { createInstance(gauge::Gauge::classId); }),
            std::function([] { createInstance(QStringLiteral("FormsrtTest.Gauge")); }),
        };
        for (const auto& lookUp : lookUps) {
            try {
                lookUp();
                ADD_FAILURE() << c.which << ": created";
            } catch (const CreateError& e) {
                EXPECT_EQ(e.reason(), CreateError::Reason::LookupFailed) << e.what();
                EXPECT_EQ(e.number(), 75) << e.what();
                EXPECT_TRUE(e.description().contains(path)) << e.what();
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.what();
            }
        }
    }
}

// A registry's relative module path is not looked for in the working folder,
// even when a module of that name is there.
TEST_F(Registry, ARelativeModuleInARegistryIsRefused) {
    const QFileInfo gaugeFile(QStringLiteral(GAUGE_MODULE));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(gaugeFile.absolutePath()));
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    QFile registry(userFile);
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write("[Classes]\n" + QUrl::toPercentEncoding(gauge::Gauge::classId.toString()) +
                   "\\Module=" + QFile::encodeName(gaugeFile.fileName()) + "\n");
    registry.close();
    try {
        createInstance(gauge::Gauge::classId);
        ADD_FAILURE() << "loaded from the working folder";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::ModuleNotLoadable) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"%1\"").arg(gaugeFile.fileName())))
            << e.what();
        EXPECT_TRUE(e.description().contains(userFile)) << e.what();
    }
    EXPECT_TRUE(loadedModules().isEmpty());
    QDir::setCurrent(cwd);
}

}  // namespace
