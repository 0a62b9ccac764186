#pragma once

#include <cstdint>

#include "animatic/frame_rate.h"

namespace quadlift {

// The hold of a panel that was given none, as the user last set it (two
// seconds until then), in frames at this rate.
std::int64_t remembered_default_hold(FrameRate rate);
void remember_default_hold(std::int64_t frames, FrameRate rate);

}  // namespace quadlift
