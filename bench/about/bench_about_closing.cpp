// Wall time of the About window's closing animation (roll-up, caption, slide
// up, slide right), each step waiting one frame for the window system, over
// several closings of a window opened centred.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_about_closing [runs]
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_about_closing [runs]

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frmAboutTambrel.h"
#include "modtxtEffect.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    int frames = 0;
    tambrel::modtxtEffect::setFrameObserver([&](const auto&) { ++frames; });
    std::vector<double> wall;
    int steps = 0;
    for (int i = 0; i < runs; ++i) {
        tambrel::frmAboutTambrel about;
        steps = 0;
        QObject::connect(&about, &tambrel::frmAboutTambrel::closingStep, [&] { ++steps; });
        frames = 0;
        about.show();
        while (frames < 140)  // the activation's effect, before the closing
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QElapsedTimer clock;
        clock.start();
        about.unload();
        wall.push_back(clock.elapsed() / 1000.0);
    }
    std::sort(wall.begin(), wall.end());
    std::printf("About closing, %d runs: %d steps, wall %.3f s (median), %.1f ms a step\n", runs,
                steps, wall[wall.size() / 2], 1000.0 * wall[wall.size() / 2] / steps);
    return 0;
}
