// The text of a property bag and of a registry, parsed at growing sizes; a
// time that grows with the square of the size shows at once here.
//
//   build/bin/bench_settings
//
// BagEntries/n: n distinct "EI = Long 1" lines. BagText/n: one String
// entry of n bytes. BagComments/n: n bytes of "#" comment lines.
// RegistryLookup/n: a class looked up in a registry of n classes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <formsrt/core/propertybag.h>
#include <formsrt/ole/registry/registry.h>

namespace {

using formsrt::PropertyBag;

void parse(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyBag::parse(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size());
}

void BagEntries(benchmark::State& state) {
    QByteArray text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "E" + QByteArray::number(i) + " = Long 1\n";
    parse(state, text);
}
BENCHMARK(BagEntries)->Arg(70'000)->Arg(700'000)->Unit(benchmark::kMillisecond);

void BagText(benchmark::State& state) {
    parse(state, "Text = String \"" + QByteArray(state.range(0), 'x') + "\"\n");
}
BENCHMARK(BagText)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BagComments(benchmark::State& state) {
    parse(state, QByteArray(state.range(0), '#').replace("##", "#\n"));
}
BENCHMARK(BagComments)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void RegistryLookup(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    QByteArray registry = "[Classes]\n";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        registry += "%7B" + QByteArray::number(qlonglong(i), 16).rightJustified(8, '0') +
                    "-0000-0000-0000-000000000000%7D\\Module=/opt/lib/lib" +
                    QByteArray::number(qlonglong(i)) + ".so\n";
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(registry) < 0)
        state.SkipWithError("cannot write the registry");
    out.close();
    qputenv("FORMSRT_REGISTRY", QFile::encodeName(file));
    qputenv("FORMSRT_SYSTEM_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    const auto last =
        formsrt::ole::Guid::parse(QStringLiteral("{%1-0000-0000-0000-000000000000}")
                                      .arg(state.range(0) - 1, 8, 16, QLatin1Char('0')));
    for (auto _ : state)
        benchmark::DoNotOptimize(formsrt::ole::findClass(*last));
}
BENCHMARK(RegistryLookup)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
