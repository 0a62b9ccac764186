#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quadlift::testing {

// Worker threads wait here until the test opens it (or a minute has passed,
// so that a failing test cannot hang the run); it stays open. `arrivals`
// counts every thread that came.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++arrivals_;
        opened_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    int arrivals() {
        const std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int arrivals_ = 0;
};

}  // namespace quadlift::testing
