// The quit signals end the event loop in order: the program's quit runs on
// the user-interface thread, whichever thread the signal reached, and the
// loop returns 0; the handlers in force before are back afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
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

int caught = 0;
void countSignal(int) {
    ++caught;
}

TEST(QuitSignals, TheHandlersBeforeAreBackAfterwards) {
    struct sigaction counting {};
    counting.sa_handler = countSignal;
    sigemptyset(&counting.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &counting, &before), 0);
    {
        QuitSignals catcher([] {});
    }
    ::raise(SIGHUP);
    EXPECT_EQ(caught, 1);
    ::sigaction(SIGHUP, &before, nullptr);
}

// A program whose user-interface thread no longer answers still ends: the
// same signal again, a while after the first went unanswered, ends it the
// default way.
TEST(QuitSignalsDeathTest, AnUnansweredSignalRepeatedLaterEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals catcher([] {});
            ::raise(SIGTERM);  // never taken up: no event loop runs
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
            ::raise(SIGTERM);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
