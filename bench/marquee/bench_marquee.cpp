// The marquee as the player runs it: 4680 x 735 twips, ScrollType 3,
// Interval 1 (ticks every 16 ms), Amount 25, a song title, offscreen.
//
//   build-<dir>/bin/bench_marquee
//
// TickWithRepaint: one tick and the repaint it asks for, processed at once.
// RunningMarquee: the marquee left running for 10 s; the counter cpu_share
// is the process's CPU time (user + system) over the wall time, in percent.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include <formsrt/forms/container.h>
#include <formsrt/forms/timer.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <zykScroller/ids.h>

namespace {

using namespace formsrt;
using namespace formsrt::ole;
namespace id = zyk::ids::dispid;

// The player's stored instance lblScroll1, from the player's own file.
PropertyBag playerBag() {
    QFile file(QStringLiteral(TAMBREL_PLAYER_BAG));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", TAMBREL_PLAYER_BAG);
    return PropertyBag::parse(file.readAll());
}

// A form holding lblScroll1, played as the player plays it.
struct Player {
    Player() {
        form.surface()->resize(600, 200);
        form.surface()->show();
        site = std::make_unique<OleControlSite>(
            &form, OleControlSite::Options{QStringLiteral("lblScroll1"), zyk::ids::kClass,
                                           QString::fromLatin1(zyk::ids::kProgId), playerBag()});
        site->move(1080, 0, 4680, 735);
        site->setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
        site->setProperty(id::kScrolling, Variant::fromBool(true));
        site->setProperty(id::kText, Variant("Ondulet - The Long Way Round"));
    }
    ~Player() {
        site.reset();
        freeUnusedModules();
    }
    Timer& timer() const {
        QWidget* holder = site->control()->widget();
        return *holder->findChild<Timer*>(QStringLiteral("tmrScroll"));
    }
    Container form;
    std::unique_ptr<OleControlSite> site;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void TickWithRepaint(benchmark::State& state) {
    Player player;
    Timer& timer = player.timer();
    // Ticks come from here only.
    player.site->setProperty(id::kScrolling, Variant::fromBool(false));
    for (auto _ : state) {
        emit timer.tick();
        QApplication::processEvents();
    }
}
BENCHMARK(TickWithRepaint)->Unit(benchmark::kMicrosecond);

void RunningMarquee(benchmark::State& state) {
    for (auto _ : state) {
        Player player;
        int ticks = 0;
        QObject::connect(&player.timer(), &Timer::tick, [&ticks] { ++ticks; });
        QElapsedTimer wall;
        const double cpuBefore = cpuSeconds();
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        state.counters["cpu_share_pct"] = 100.0 * cpu / (wall.elapsed() / 1000.0);
        state.counters["ticks_per_s"] = ticks / (wall.elapsed() / 1000.0);
    }
}
BENCHMARK(RunningMarquee)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The module registered in a private registry, for this run only.
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry.ini"));
    qputenv("FORMSRT_REGISTRY", registry.toLocal8Bit());
    QApplication app(argc, argv);
    if (registerServer(QStringLiteral(SCROLLER_MODULE), false) != HResult::Ok) {
        std::fprintf(stderr, "bench_marquee: cannot register %s\n", SCROLLER_MODULE);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
