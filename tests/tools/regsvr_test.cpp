// regsvr registers and unregisters a module in a private registry and
// leaves it as it was; it refuses what is not a self-registering module.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

class Regsvr : public testing::Test {
protected:
    Regsvr() : registry(dir.filePath(QStringLiteral("registry.ini"))) {}

    Outcome regsvr(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FORMSRT_REGISTRY"), registry);
        env.insert(QStringLiteral("FORMSRT_SYSTEM_REGISTRY"),
                   dir.filePath(QStringLiteral("system.ini")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(REGSVR), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QByteArray bytes() const {
        QFile f(registry);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString registry;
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
    const QByteArray before = bytes();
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
    EXPECT_NE(bytes(), before);

    const Outcome unreg = regsvr({QStringLiteral("-u"), QStringLiteral(GAUGE_MODULE)});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err.toStdString();
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("system.ini"))));
}

struct Refusal {
    const char* what;
    QStringList args;
    const char* says;
};

class RegsvrRefuses : public Regsvr, public testing::WithParamInterface<Refusal> {};

TEST_P(RegsvrRefuses, AndChangesNothing) {
    const Outcome run = regsvr(GetParam().args);
    EXPECT_NE(run.exitCode, 0) << GetParam().what;
    EXPECT_TRUE(run.err.contains(QLatin1String(GetParam().says)))
        << GetParam().what << ": " << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(registry)) << GetParam().what;
}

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

// Help is asked for, not a mistake: it goes to the standard output, with
// status 0, and nothing is registered even with a module named.
TEST_F(Regsvr, HelpIsPrintedWithStatusZero) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Outcome run = regsvr({option, QStringLiteral(GAUGE_MODULE)});
        EXPECT_EQ(run.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("usage: regsvr"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("--system"))) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(registry));
    }
}

}  // namespace
