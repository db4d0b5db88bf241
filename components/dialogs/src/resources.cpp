#include <tambrel/dialogs/resources.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tambrel::dialogs {

namespace {

QString limitText(int resource, const char* unit, rlim_t scale) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return QStringLiteral("no limit");
    return QStringLiteral("limit %1 %2").arg(limit.rlim_cur / scale).arg(QLatin1String(unit));
}

bool descriptorsFree(int count) {
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        held.push_back(fd);
    }
    for (const int fd : held)
        ::close(fd);
    return static_cast<int>(held.size()) == count;
}

// Starts the threads together, each kept alive until all have started, with
// the memory set aside meanwhile.
bool threadsStart(int count, std::size_t memorySize) {
    void* memory = ::mmap(nullptr, memorySize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    std::mutex mutex;
    std::condition_variable allStarted;
    bool release = false;
    std::vector<std::thread> threads;
    bool started = true;
    try {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&] {
                std::unique_lock lock(mutex);
                allStarted.wait(lock, [&] { return release; });
            });
        }
    } catch (const std::exception&) {  // no thread (system_error) or no memory for it
        started = false;
    }
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    allStarted.notify_all();
    for (std::thread& t : threads)
        t.join();
    ::munmap(memory, memorySize);
    return started;
}

// Starting the threads takes a couple of milliseconds, paid at every start
// of the player: only worth it where a limit could stop them, an address
// space limit or a limit on processes within reach of what is asked.
bool threadsMayBeLimited(int count) {
    constexpr rlim_t kAmpleProcesses = 4096;
    rlimit space{};
    rlimit processes{};
    if (getrlimit(RLIMIT_AS, &space) != 0 || getrlimit(RLIMIT_NPROC, &processes) != 0)
        return true;
    return space.rlim_cur != RLIM_INFINITY ||
           (processes.rlim_cur != RLIM_INFINITY &&
            processes.rlim_cur < kAmpleProcesses + static_cast<rlim_t>(count));
}

}  // namespace

QString missingResources(const ResourceNeeds& needs) {
    if (!descriptorsFree(needs.descriptors))
        return QStringLiteral("The program can open no more files (%1).")
            .arg(limitText(RLIMIT_NOFILE, "open files", 1));
    if (threadsMayBeLimited(needs.threads) && !threadsStart(needs.threads, needs.memory))
        return QStringLiteral("The program can start no more threads (address space %1, %2).")
            .arg(limitText(RLIMIT_AS, "MiB", 1024 * 1024), limitText(RLIMIT_NPROC, "processes", 1));
    return {};
}

}  // namespace tambrel::dialogs
