// A press of the button that opens the dialog never ends the program: what
// the dialog takes is checked when the program starts. A process whose
// address space is limited to a little more than it uses, as a tight limit
// leaves a running player, gets the dialog, and goes on after it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(ShortOf, ATightAddressSpaceStillShowsTheDialogAndTheProgramGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#endif
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Room for the dialog's own threads and data (about 32 MiB), not for
    // the 64 MiB a check taking four threads and 32 MiB on top would want.
    child.start(qEnvironmentVariable("DIALOGS_SHORTOF_CHILD"), {QStringLiteral("48")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000)) << "the program hung";
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("dialog shown")) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("returned 0")) << out.toStdString();
    EXPECT_FALSE(out.contains("box:")) << out.toStdString();
}

}  // namespace
