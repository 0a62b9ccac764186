#pragma once

#include <cstdint>
#include <vector>

#include <QObject>

#include "animatic/frame_rate.h"
#include "timing/play_clock.h"

namespace quadlift {

// Where the play of the holds stands: the frame, the panel held there and the
// frames it has left. While playing, the frame is worked out from the clock's
// elapsed time, so each panel comes on at its own start time however the
// ticks fall.
class Playback : public QObject {
    Q_OBJECT
public:
    explicit Playback(PlayClock& clock, QObject* parent = nullptr);
    ~Playback() override;

    // New holds: the position stays on the same frame, or the end when that is past it.
    void set_holds(std::vector<std::int64_t> holds, FrameRate rate);
    FrameRate rate() const { return rate_; }
    std::int64_t length() const { return length_; }
    const std::vector<std::int64_t>& starts() const { return starts_; }

    void play();
    void pause();
    void toggle() { playing_ ? pause() : play(); }
    bool playing() const { return playing_; }
    // To a frame of the whole running time; play goes on from there.
    void seek(std::int64_t frame);
    // To a panel's first frame.
    void go_to_panel(int panel);
    // To the start of the panel `by` panels on (back when negative).
    void step(int by);

    std::int64_t frame() const { return frame_; }
    // -1 when there are no panels.
    int panel() const;
    // Frames the panel is still held from this frame, this one included.
    std::int64_t left() const;

signals:
    // The frame or the panel changed.
    void moved();
    void playing_changed(bool playing);
    // Moved elsewhere than play would have come to: a seek, a step, a jump.
    void jumped();

private:
    void tick();
    void place(std::int64_t frame);

    PlayClock& clock_;
    FrameRate rate_ = rate_24;
    std::vector<std::int64_t> holds_, starts_;
    std::int64_t length_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t origin_ = 0;  // the frame play started from
    bool playing_ = false;
};

}  // namespace quadlift
