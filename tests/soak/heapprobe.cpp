// Loaded into a program soaked from outside (LD_PRELOAD), this reports the
// heap that program has in use, as its allocator counts it, to the file named
// by TAMBREL_HEAP_PROBE: a line "<bytes in use> <bytes the allocator holds>"
// rewritten twice a second. Under the address sanitizer the figure is the
// sanitizer's count of bytes in use. Without the variable it does nothing.
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

char target[4096];
char staging[4100];

void report() {
    std::size_t inUse = 0;
    std::size_t held = 0;
    if (__sanitizer_get_current_allocated_bytes) {
        inUse = held = __sanitizer_get_current_allocated_bytes();
    } else {
        const struct mallinfo2 info = mallinfo2();
        inUse = info.uordblks + info.hblkhd;
        held = info.arena + info.hblkhd;
    }
    // Written aside and renamed, so that a reader never sees half a line.
    FILE* out = std::fopen(staging, "w");
    if (!out)
        return;
    std::fprintf(out, "%zu %zu\n", inUse, held);
    std::fclose(out);
    std::rename(staging, target);
}

void* reporter(void*) {
    for (;;) {
        report();
        usleep(500 * 1000);
    }
    return nullptr;
}

__attribute__((constructor)) void start() {
    const char* path = std::getenv("TAMBREL_HEAP_PROBE");
    if (!path || !*path || std::strlen(path) >= sizeof target)
        return;
    std::strcpy(target, path);
    std::snprintf(staging, sizeof staging, "%s.new", path);
    // Programs this one starts report nothing over its figures.
    unsetenv("TAMBREL_HEAP_PROBE");
    pthread_t thread;
    if (pthread_create(&thread, nullptr, reporter, nullptr) == 0)
        pthread_detach(thread);
}

}  // namespace
