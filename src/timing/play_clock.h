#pragma once

#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QTimer>

namespace quadlift {

// Time since playing started, and a tick whenever it is worth looking at it
// again. Playback reads the time on each tick rather than counting ticks, so a
// late or missed tick never makes the pictures drift.
class PlayClock {
public:
    virtual ~PlayClock() = default;
    // Elapsed time starts again from zero, and ticks come until `stop`.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::int64_t elapsed_microseconds() const = 0;

    std::function<void()> on_tick;
};

// The wall clock, looked at a few times a frame.
class SteadyPlayClock final : public PlayClock {
public:
    SteadyPlayClock();
    void start() override;
    void stop() override;
    std::int64_t elapsed_microseconds() const override;

private:
    QElapsedTimer elapsed_;
    QTimer ticks_;
};

}  // namespace quadlift
