#include "timing/play_clock.h"

namespace quadlift {

SteadyPlayClock::SteadyPlayClock() {
    // A quarter of a frame at 30 fps: a panel change is never shown more than that late.
    ticks_.setInterval(8);
    ticks_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks_, &QTimer::timeout, [this] {
        if (on_tick) on_tick();
    });
}

void SteadyPlayClock::start() {
    elapsed_.start();
    ticks_.start();
}

void SteadyPlayClock::stop() { ticks_.stop(); }

std::int64_t SteadyPlayClock::elapsed_microseconds() const {
    return elapsed_.isValid() ? elapsed_.nsecsElapsed() / 1000 : 0;
}

}  // namespace quadlift
