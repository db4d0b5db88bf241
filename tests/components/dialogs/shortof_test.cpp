// A process short of file descriptors or of room for threads gets a clear
// message from the Open dialog on the standard error, and ends with a
// non-zero status: no abort, no undefined behaviour, no hang.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Shortage {
    const char* resource;
    const char* reason;
};

class ShortOf : public testing::TestWithParam<Shortage> {};

TEST_P(ShortOf, TheDialogSaysWhyAndTheProgramEnds) {
#if defined(__SANITIZE_ADDRESS__)
    if (std::string(GetParam().resource) == "threads")
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#endif
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(qEnvironmentVariable("DIALOGS_SHORTOF_CHILD"), {GetParam().resource});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000)) << "the program hung";
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("short of system resources")) << err.toStdString();
    EXPECT_TRUE(err.contains(GetParam().reason)) << err.toStdString();
    // No window at all: a box could wait for ever on what is short.
    EXPECT_FALSE(out.contains("box:")) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Resources, ShortOf,
                         testing::Values(Shortage{"files", "can open no more files"},
                                         Shortage{"threads", "can start no more threads"}),
                         [](const auto& shortage) { return std::string(shortage.param.resource); });

}  // namespace
