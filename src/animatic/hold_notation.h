#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "animatic/frame_rate.h"

namespace quadlift {

// A panel's hold unless it was given one: two seconds.
inline constexpr std::int64_t default_hold_seconds = 2;

// What a typed hold comes to: whole frames at the rate, or why the text is refused.
struct HoldRead {
    std::optional<std::int64_t> frames;
    std::string problem;  // set when frames is empty
};

// A hold as storyboard sheets write it in their TIME column: "3+12" (seconds
// and frames below the timebase), "2.5" or "2.5s" (seconds, to the nearest
// frame), "60f" (frames) or "00:00:02:12" (timecode, non-drop). It is at least
// one frame and at most ten minutes.
HoldRead parse_hold(std::string_view text, FrameRate rate);

// The accepted forms, for messages.
std::string hold_forms();

// "2+00", "3+12": seconds and frames in the timebase.
std::string hold_text(std::int64_t frames, FrameRate rate);

// A running time as minutes, seconds and frames: "3:24+12", "0:02+00".
std::string running_time_text(std::int64_t frames, FrameRate rate);

// For assistive technology: "2 seconds 12 frames", "1 second", "1 frame".
std::string hold_spoken(std::int64_t frames, FrameRate rate);

}  // namespace quadlift
