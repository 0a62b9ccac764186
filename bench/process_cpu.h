#pragma once

#include <benchmark/benchmark.h>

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

// Adds up process CPU over the timed parts of a benchmark and reports it per
// iteration as `proc_cpu_ms`.
class ProcessCpu {
public:
    void start() { started_ = process_cpu_ms(); }
    void stop() { total_ += process_cpu_ms() - started_; }
    void report(benchmark::State& state) const {
        state.counters["proc_cpu_ms"] = benchmark::Counter(total_, benchmark::Counter::kAvgIterations);
    }

private:
    double started_ = 0, total_ = 0;
};

}  // namespace quadlift::bench
