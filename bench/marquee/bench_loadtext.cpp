// Large texts given to the marquee: the time the host's user-interface
// thread is held by one call, against the text's kind and direction.
//
//   build/bin/bench_loadtext
//
// LoadTextFromFile/<lines>/<direction>: a 5 MB file, of 50-character lines
// (lines = 1) or one line (lines = 0), loaded into a shown instance
// scrolling up (1) or left (3); the counter call_ms is the call alone,
// then_events_ms the events it leaves (the text drawn).
// BagText/<direction>: a stored bag whose Text is 10 MiB of lines, read and
// shown.
// Ticks/<lines>/<direction>: the same texts set as Text on a shown instance,
// then 200 ticks of its timer, each drawing the text at its next place:
// first_ms the set call and the first drawing, tick_max_ms and tick_mean_ms
// the ticks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include <formsrt/core/propertybag.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/timer.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <zykScroller/ids.h>

namespace {

using namespace formsrt;
using namespace formsrt::ole;
namespace id = zyk::ids::dispid;

QByteArray text(std::int64_t size, bool lines) {
    const QByteArray piece =
        lines ? "The quick brown fox jumps over the lazy dog, twice\n" : "The quick brown fox ";
    QByteArray out;
    out.reserve(size + piece.size());
    while (out.size() < size)
        out += piece;
    return out;
}

std::unique_ptr<OleControlSite> place(Container& form, std::int32_t direction,
                                      std::optional<PropertyBag> stored = std::nullopt) {
    auto site = std::make_unique<OleControlSite>(
        &form, OleControlSite::Options{QStringLiteral("lblScroll1"), zyk::ids::kClass,
                                       QString::fromLatin1(zyk::ids::kProgId), std::move(stored)});
    site->move(0, 0, 4680, 2400);
    site->setProperty(id::kScrollType, Variant(direction));
    site->setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    return site;
}

void LoadTextFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("credits.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text(5'000'000, state.range(0) != 0)) < 0)
        state.SkipWithError("cannot write the file");
    file.close();
    Container form;
    form.surface()->resize(600, 400);
    form.surface()->show();
    for (auto _ : state) {
        state.PauseTiming();
        auto site = place(form, std::int32_t(state.range(1)));
        QApplication::processEvents();
        state.ResumeTiming();
        const Variant arg(path);
        QElapsedTimer call;
        call.start();
        site->call(id::kLoadTextFromFile, std::span(&arg, 1));
        state.counters["call_ms"] = double(call.elapsed());
        QApplication::processEvents();
        state.counters["then_events_ms"] = double(call.elapsed()) - state.counters["call_ms"];
    }
}
BENCHMARK(LoadTextFromFile)
    ->ArgsProduct({{1, 0}, {1, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BagText(benchmark::State& state) {
    PropertyBag bag;
    bag.set(
        QStringLiteral("Text"),
        Variant(QString::fromLatin1(text(10 << 20, true)).replace(u'\n', QLatin1String("\r\n"))));
    Container form;
    form.surface()->resize(600, 400);
    form.surface()->show();
    for (auto _ : state) {
        auto site = place(form, std::int32_t(state.range(0)), bag);
        QApplication::processEvents();
    }
}
void Ticks(benchmark::State& state) {
    const QString shown = QString::fromLatin1(text(5'000'000, state.range(0) != 0))
                              .replace(u'\n', QLatin1String("\r\n"));
    Container form;
    form.surface()->resize(600, 400);
    form.surface()->show();
    for (auto _ : state) {
        auto site = place(form, std::int32_t(state.range(1)));
        site->setProperty(id::kScrolling, Variant::fromBool(false));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        site->setProperty(id::kText, Variant(shown));
        QApplication::processEvents();
        state.counters["first_ms"] = double(clock.elapsed());
        auto* control = dynamic_cast<Container*>(site->object());
        auto* timer = control->surface()->findChild<Timer*>(QStringLiteral("tmrScroll"));
        constexpr int kTicks = 200;
        double longest = 0;
        double total = 0;
        for (int i = 0; i < kTicks; ++i) {
            clock.restart();
            emit timer->tick();
            QApplication::processEvents();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (ms > longest)
                longest = std::max(longest, ms);
            total += ms;
        }
        state.counters["tick_max_ms"] = longest;
        state.counters["tick_mean_ms"] = total / kTicks;
    }
}
BENCHMARK(Ticks)->ArgsProduct({{1, 0}, {1, 3}})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BagText)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The module registered in a private registry, for this run only.
    QTemporaryDir dir;
    qputenv("FORMSRT_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.ini"))));
    QApplication app(argc, argv);
    if (registerServer(QStringLiteral(SCROLLER_MODULE), false) != HResult::Ok) {
        std::fprintf(stderr, "bench_loadtext: cannot register %s\n", SCROLLER_MODULE);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
