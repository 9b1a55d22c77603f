#pragma once
// The CPU a benchmark's own process has spent, for shares of a core over a measured stretch.

#include <time.h>

namespace bench {

// CPU seconds this process has used so far, every thread counted.
inline double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace bench
