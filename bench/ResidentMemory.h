// The program's resident and virtual memory, read from /proc, for the benchmarks that count what each
// process costs in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <unistd.h>

namespace zembrio {

struct tMemoryUse {
    int64_t virtualKiB = 0;
    int64_t residentKiB = 0;

    static tMemoryUse now()
    {
        int64_t sizePages = 0, residentPages = 0;
        std::ifstream("/proc/self/statm") >> sizePages >> residentPages;
        const int64_t pageKiB = sysconf(_SC_PAGESIZE) / 1024;
        return {sizePages * pageKiB, residentPages * pageKiB};
    }
};

// The largest growth over a benchmark's rounds: a later round reuses what an earlier one gave back.
struct tLargestGrowth {
    tMemoryUse grown;

    void since(const tMemoryUse& before)
    {
        const tMemoryUse now = tMemoryUse::now();
        grown.virtualKiB = std::max(grown.virtualKiB, now.virtualKiB - before.virtualKiB);
        grown.residentKiB = std::max(grown.residentKiB, now.residentKiB - before.residentKiB);
    }
};

} // namespace zembrio
