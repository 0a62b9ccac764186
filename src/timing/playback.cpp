/*
 * Turns the clock's elapsed time into a frame within a row of holds. set_holds lays out the
 * panels' start frames, each clock tick works out the frame anew from origin_, and place stores it
 * and emits moved. origin_ and the clock's zero belong together, so play and seek reset both.
 */
#include "timing/playback.h"

#include <algorithm>

namespace quadlift {

Playback::Playback(PlayClock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    clock_.on_tick = [this] { tick(); };
}

Playback::~Playback() {
    clock_.stop();
    // The clock is only borrowed, and its callback captures this object.
    clock_.on_tick = nullptr;
}

void Playback::set_holds(std::vector<std::int64_t> holds, FrameRate rate) {
    const bool was_playing = playing_;
    // Pausing brings frame_ up to date under the old holds and rate before they are replaced.
    if (was_playing) pause();
    holds_ = std::move(holds);
    rate_ = rate;
    starts_.clear();
    length_ = 0;
    for (std::int64_t hold : holds_) {
        // Holds of 24, 12 and 36 give starts 0, 24 and 36 and a length of 72.
        starts_.push_back(length_);
        length_ += hold;
    }
    place(std::min(frame_, std::max<std::int64_t>(0, length_ - 1)));
    if (was_playing) play();
}

void Playback::play() {
    if (playing_ || holds_.empty()) return;
    if (frame_ >= length_ - 1) place(0);  // at the end: from the start again
    origin_ = frame_;
    playing_ = true;
    clock_.start();
    emit playing_changed(true);
}

void Playback::pause() {
    if (!playing_) return;
    // Must come before playing_ is cleared, since tick does nothing once it is false.
    tick();
    playing_ = false;
    clock_.stop();
    emit playing_changed(false);
}

void Playback::seek(std::int64_t frame) {
    place(std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, length_ - 1)));
    if (playing_) {
        origin_ = frame_;
        clock_.start();
    }
    emit jumped();
}

void Playback::go_to_panel(int panel) {
    if (holds_.empty()) return;
    seek(starts_[static_cast<std::size_t>(std::clamp(panel, 0, int(holds_.size()) - 1))]);
}

void Playback::step(int by) { go_to_panel(std::max(0, panel()) + by); }

int Playback::panel() const {
    if (starts_.empty()) return -1;
    // The first start past the frame belongs to the next panel: with starts 0, 24, 36, frame 24
    // finds index 2, so panel 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), frame_);
    return static_cast<int>(after - starts_.begin()) - 1;
}

std::int64_t Playback::left() const {
    const int at = panel();
    if (at < 0) return 0;
    return starts_[std::size_t(at)] + holds_[std::size_t(at)] - frame_;
}

void Playback::tick() {
    if (!playing_) return;
    // Whole frames elapsed, in integers: the rate is a ratio, never rounded.
    const std::int64_t elapsed = clock_.elapsed_microseconds() * rate_.numerator / (rate_.denominator * 1'000'000);
    const std::int64_t frame = origin_ + elapsed;
    if (frame >= length_) {
        // length_ is one past the last frame, so play ends on length_ - 1.
        place(length_ - 1);
        playing_ = false;
        clock_.stop();
        emit playing_changed(false);
        return;
    }
    if (frame != frame_) place(frame);
}

void Playback::place(std::int64_t frame) {
    frame_ = frame;
    emit moved();
}

}  // namespace quadlift
