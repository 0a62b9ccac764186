// What the runs of the real window measure: wall time, memory, waiting for the window.
#pragma once

#include <chrono>
#include <fstream>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

#include <QTest>

namespace quadlift::bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline long peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

inline long resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Runs the window's events until `done`.
inline void wait_until(const std::function<bool()>& done) {
    while (!done()) QTest::qWait(5);
}

}  // namespace quadlift::bench
