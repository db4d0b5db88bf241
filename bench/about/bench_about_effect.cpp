// CPU time of the About window's letter-spacing run (140 frames, at least
// 2.8 s of wall time), measured over several activations.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_about_effect [runs]

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frmAboutTambrel.h"
#include "modtxtEffect.h"

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    int frames = 0;
    tambrel::modtxtEffect::setFrameObserver([&](const auto&) { ++frames; });
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        tambrel::frmAboutTambrel about;
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuSeconds();
        // Showing activates the window, which runs the effect to its end.
        about.show();
        while (frames < 140)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        wall.push_back(clock.elapsed() / 1000.0);
        cpu.push_back(cpuSeconds() - cpuStart);
        about.hide();
    }
    std::printf("About effect, %d runs (median): wall %.3f s, CPU %.3f s, %.1f %% of one core\n",
                runs, median(wall), median(cpu), 100.0 * median(cpu) / median(wall));
    return 0;
}
