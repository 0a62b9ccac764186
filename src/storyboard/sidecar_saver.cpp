/*
 * Collects page indexes in a set, so repeated requests for one page cost one write, and passes
 * them to `write_` at once or when the timer fires.
 */
#include "storyboard/sidecar_saver.h"

namespace quadlift {

SidecarSaver::SidecarSaver(std::function<void(int)> write) : write_(std::move(write)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { write_waiting(); });
}

void SidecarSaver::request(int index) {
    waiting_.insert(index);
    if (timer_.isActive()) return;
    // Before the first write a full interval counts as passed; 50 ms after one, the timer gets
    // 150.
    const qint64 since = since_write_.isValid() ? since_write_.elapsed() : interval_ms;
    if (since >= interval_ms)
        write_waiting();
    else
        timer_.start(static_cast<int>(interval_ms - since));
}

void SidecarSaver::flush() {
    timer_.stop();
    if (!waiting_.empty()) write_waiting();
}

void SidecarSaver::write_waiting() {
    const std::set<int> pages = std::move(waiting_);
    waiting_.clear();
    since_write_.restart();
    for (int index : pages) write_(index);
}

}  // namespace quadlift
