#pragma once

#include <benchmark/benchmark.h>

#include "process_time.h"

namespace quadlift::bench {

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
