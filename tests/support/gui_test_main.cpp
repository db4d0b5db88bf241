// Widget tests share one application object; the platform is set by ctest
// (offscreen), so a developer can also watch a test on a real display.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Tests create and close windows freely; the last one closing must not
    // end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
