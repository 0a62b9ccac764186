// The hold typed into the animatic window and given to --hold: whatever the
// text, a hold between one frame and the longest, or a reason; and every hold
// it gives reads back as itself once shown.
#include <cstdlib>
#include <string_view>

#include "animatic/hold_notation.h"

using namespace quadlift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const FrameRate& rate : frame_rates) {
        const HoldRead read = parse_hold(text, rate);
        if (read.frames.has_value() == !read.problem.empty()) std::abort();
        if (!read.frames) continue;
        if (*read.frames < 1 || *read.frames > longest_hold(rate)) std::abort();
        if (parse_hold(hold_text(*read.frames, rate), rate).frames != read.frames) std::abort();
        if (hold_at_rate(*read.frames, rate, rate_24) < 1) std::abort();
    }
    return 0;
}
