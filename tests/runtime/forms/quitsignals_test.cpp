// The quit signals end the event loop in order: the program's quit runs on
// the user-interface thread, whichever thread the signal reached, and the
// loop returns 0. Signals inherited ignored stay so; the handler stays until
// the program exits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <formsrt/forms/quitsignals.h>

using formsrt::QuitSignals;

namespace {

struct Delivery {
    int signal;
    bool fromAnotherThread;
};

class QuitSignal : public testing::TestWithParam<Delivery> {};

TEST_P(QuitSignal, RunsTheQuitOnTheInterfaceThreadAndEndsTheLoopWithZero) {
    const Delivery delivery = GetParam();
    int quits = 0;
    QThread* quitThread = nullptr;
    QuitSignals catcher([&] {
        ++quits;
        quitThread = QThread::currentThread();
    });
    std::vector<int> received;
    QObject::connect(&catcher, &QuitSignals::received, [&](int s) { received.push_back(s); });
    QTimer::singleShot(0, [&] {
        if (delivery.fromAnotherThread) {
            std::thread([&] { ::raise(delivery.signal); }).join();
            // Twice: the second adds nothing.
            ::raise(delivery.signal);
        } else {
            ::raise(delivery.signal);
        }
    });
    // Ends the loop, failing the test, if the signal did not.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(quitThread, QApplication::instance()->thread());
    EXPECT_EQ(received, std::vector<int>{delivery.signal});
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         testing::Values(Delivery{SIGTERM, false}, Delivery{SIGINT, false},
                                         Delivery{SIGHUP, false}, Delivery{SIGTERM, true},
                                         Delivery{SIGHUP, true}));

// A hang-up or an interrupt the program was started to ignore (nohup, a
// shell's background job) stays ignored: no quit, the disposition kept.
class InheritedIgnored : public testing::TestWithParam<int> {};

TEST_P(InheritedIgnored, StaysIgnored) {
    const int signal = GetParam();
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(signal, &ignoring, &before), 0);
    int quits = 0;
    {
        QuitSignals catcher([&quits] { ++quits; });
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ::raise(signal);
        QTimer::singleShot(200, [] { QCoreApplication::exit(7); });
        EXPECT_EQ(QApplication::exec(), 7);
    }
    EXPECT_EQ(quits, 0);
    ::sigaction(signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(HangUpAndInterrupt, InheritedIgnored, testing::Values(SIGHUP, SIGINT));

// The handler outlives the catcher until the program exits: a signal repeated
// while the program ends is let go instead of ending it the default way.
TEST(QuitSignalsDeathTest, ASignalAfterTheCatcherIsGoneIsLetGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                QuitSignals catcher([] {});
            }
            ::raise(SIGTERM);
            ::raise(SIGINT);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A program whose user-interface thread no longer answers still ends: the
// same signal again, a while after the first went unanswered, ends it the
// default way, while the catcher lives and once it is gone.
class QuitSignalsEscapeDeathTest : public testing::TestWithParam<bool> {};

TEST_P(QuitSignalsEscapeDeathTest, AnUnansweredSignalRepeatedLaterEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool catcherLives = GetParam();
    EXPECT_EXIT(
        {
            auto catcher = std::make_unique<QuitSignals>([] {});
            ::raise(SIGTERM);  // never taken up: no event loop runs
            if (!catcherLives)
                catcher.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
            ::raise(SIGTERM);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

INSTANTIATE_TEST_SUITE_P(CatcherLivesOrIsGone, QuitSignalsEscapeDeathTest, testing::Bool());

}  // namespace
