#pragma once

#include <sys/resource.h>

namespace quadlift::bench {

// CPU time of the whole process (every thread), in milliseconds. Google
// Benchmark's CPU column counts only the calling thread, which misses the
// work done in bands on the other cores.
inline double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](timeval t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace quadlift::bench
