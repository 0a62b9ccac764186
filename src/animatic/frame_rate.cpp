/*
 * Converts between rates and their texts, and carries frame counts to other rates or to
 * microseconds using whole-number ratios. Each conversion is rounded once, at the end.
 */
#include "animatic/frame_rate.h"

#include <algorithm>

namespace quadlift {

namespace {

// a * b / c rounded to the nearest, for the small positive values of times.
std::int64_t scaled_rounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    // The product is taken in 128 bits, so it cannot overflow before the division brings it back
    // down.
    const __int128 product = static_cast<__int128>(a) * b;
    return static_cast<std::int64_t>((product + c / 2) / c);
}

}  // namespace

std::string frame_rate_text(FrameRate rate) {
    if (rate == FrameRate{24000, 1001}) return "23.976";
    if (rate == FrameRate{30000, 1001}) return "29.97";
    return std::to_string(rate.numerator / rate.denominator);
}

std::optional<FrameRate> parse_frame_rate(std::string_view text) {
    if (text == "23.98") return FrameRate{24000, 1001};
    for (const FrameRate& rate : frame_rates)
        if (text == frame_rate_text(rate)) return rate;
    return std::nullopt;
}

std::int64_t longest_hold(FrameRate rate) { return 600 * rate.timebase(); }

std::int64_t hold_at_rate(std::int64_t frames, FrameRate from, FrameRate to) {
    if (from == to) return frames;
    const std::int64_t at = scaled_rounded(frames, to.numerator * from.denominator, to.denominator * from.numerator);
    // The ceiling matters between close rates: 14400 frames at 23.976 come to 14414 at 24, above
    // that rate's longest hold of 14400.
    return std::clamp<std::int64_t>(at, 1, longest_hold(to));
}

std::int64_t frames_to_microseconds(std::int64_t frames, FrameRate rate) {
    return scaled_rounded(frames, 1000000 * rate.denominator, rate.numerator);
}

}  // namespace quadlift
