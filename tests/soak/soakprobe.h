#pragma once
// What a soak test measures about this process, and how long it runs.
//
// TAMBREL_SOAK=full runs the full counts and durations; otherwise a soak runs
// a reduced number of cycles, fit for every CI run. The limits checked are
// the same either way.

#include <chrono>
#include <cstdint>
#include <functional>

namespace soak {

struct Usage {
    // After handing freed heap back to the system; under the address
    // sanitizer, the heap in use (see usage()).
    std::int64_t residentBytes;
    int openFiles;  // entries of /proc/self/fd
    int threads;    // entries of /proc/self/task
};

// The most a soak may add to resident memory after its warm-up.
constexpr std::int64_t kMaxGrowthBytes = std::int64_t(1) << 20;

Usage usage();
// The same of another process, which is not asked to trim its heap first:
// for a program soaked from outside, as the user runs it. Its memory is its
// anonymous resident memory (heap, arenas, stacks).
Usage usageOf(std::int64_t pid);

bool isFullRun();
// `full` under TAMBREL_SOAK=full, otherwise `reduced`.
int cycles(int reduced, int full);
// The same, unless TAMBREL_SOAK_SECONDS gives another length (a shorter
// drive, under a sanitizer, of a soak that runs only in full).
std::chrono::seconds duration(std::chrono::seconds reduced, std::chrono::seconds full);

// Lets pending events run (deferred deletions too) until the open files and
// threads are back to at most `baseline`'s, or a generous limit passes
// (threads an object ended may take a moment to leave, and Qt's pooled
// threads half a minute), then measures.
Usage settle(const Usage& baseline);
// The same for another process, which runs its events itself.
Usage settleOf(std::int64_t pid, const Usage& baseline);

// Checks `after` against `before`: resident growth at most kMaxGrowthBytes,
// no more open files, no more threads. Prints the figures either way.
void expectNoGrowth(const char* what, const Usage& before, const Usage& after);

}  // namespace soak
