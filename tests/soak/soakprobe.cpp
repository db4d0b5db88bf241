#include "soakprobe.h"

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of heap bytes in use (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// The address sanitizer holds freed memory back (256 MiB by default) to
// catch late uses; a soak measures what is kept, so it hands memory back at
// once. Options given in ASAN_OPTIONS still apply on top of these.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}
#endif

namespace soak {

namespace {

int entriesOf(const QString& folder) {
    return int(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Heap, arenas and stacks: what a process's own allocations hold, without
// the shared libraries' pages, which come and go with the system's cache.
std::int64_t anonymousOf(const QString& process) {
    std::ifstream status((process + QStringLiteral("/status")).toStdString());
    std::string field;
    std::int64_t kib = 0;
    while (status >> field) {
        if (field == "RssAnon:" && status >> kib)
            return kib * 1024;
    }
    return 0;
}

void runPendingEvents() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

std::int64_t keptBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer resident memory also holds its shadow and
    // its records of every allocation's stack and every thread ever started,
    // which grow on their own; what the program keeps is the heap it has not
    // given back.
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    // Freed heap that the allocator keeps for later is not growth; what
    // stays after trimming is.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

}  // namespace

Usage usage() {
    // Counting the folder opens one descriptor of its own, the same each time.
    return {keptBytes(), entriesOf(QStringLiteral("/proc/self/fd")),
            entriesOf(QStringLiteral("/proc/self/task"))};
}

Usage usageOf(std::int64_t pid) {
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    return {anonymousOf(process), entriesOf(process + QStringLiteral("/fd")),
            entriesOf(process + QStringLiteral("/task"))};
}

bool isFullRun() {
    return qEnvironmentVariable("TAMBREL_SOAK") == QLatin1String("full");
}

int cycles(int reduced, int full) {
    return isFullRun() ? full : reduced;
}

std::chrono::seconds duration(std::chrono::seconds reduced, std::chrono::seconds full) {
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("TAMBREL_SOAK_SECONDS", &given);
    if (given && seconds > 0)
        return std::chrono::seconds(seconds);
    return isFullRun() ? full : reduced;
}

namespace {
Usage settleWith(const Usage& baseline, const std::function<Usage()>& measure) {
    // Qt's pooled threads end after 30 s without work.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    Usage now = measure();
    while ((now.threads > baseline.threads || now.openFiles > baseline.openFiles) &&
           std::chrono::steady_clock::now() < limit) {
        runPendingEvents();
        QThread::msleep(20);
        now = measure();
    }
    runPendingEvents();
    return measure();
}
}  // namespace

Usage settle(const Usage& baseline) {
    return settleWith(baseline, usage);
}

Usage settleOf(std::int64_t pid, const Usage& baseline) {
    return settleWith(baseline, [pid] { return usageOf(pid); });
}

void expectNoGrowth(const char* what, const Usage& before, const Usage& after) {
    const std::int64_t growth = after.residentBytes - before.residentBytes;
    std::printf(
        "%s: resident %+.1f KiB (%.1f -> %.1f MiB), open files %d -> %d, threads %d -> %d\n", what,
        double(growth) / 1024, double(before.residentBytes) / (1 << 20),
        double(after.residentBytes) / (1 << 20), before.openFiles, after.openFiles, before.threads,
        after.threads);
    EXPECT_LE(growth, kMaxGrowthBytes) << what << ": resident memory grew";
    EXPECT_LE(after.openFiles, before.openFiles) << what << ": open files grew";
    EXPECT_LE(after.threads, before.threads) << what << ": threads grew";
}

}  // namespace soak
