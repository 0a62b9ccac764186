#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quadlift {

// Frames a second as a ratio (24000/1001 for 23.976), never as a floating
// number: a frame's drift on each clip would add up over a reel.
struct FrameRate {
    std::int64_t numerator = 24;
    std::int64_t denominator = 1;

    // The frames in a second of timecode and of the sheets' "seconds+frames":
    // 24 at 23.976, 30 at 29.97.
    std::int64_t timebase() const { return (numerator + denominator - 1) / denominator; }
    // A rate a thousandth below its timebase, as NTSC television runs.
    bool ntsc() const { return denominator == 1001; }
    double frames_per_second() const { return double(numerator) / double(denominator); }
    bool operator==(const FrameRate&) const = default;
};

inline constexpr FrameRate rate_24{24, 1};

// The rates an animatic may run at, slowest first.
inline constexpr std::array<FrameRate, 5> frame_rates{
    FrameRate{24000, 1001}, FrameRate{24, 1}, FrameRate{25, 1}, FrameRate{30000, 1001}, FrameRate{30, 1}};

// "23.976", "24", "25", "29.97", "30".
std::string frame_rate_text(FrameRate rate);

// One of the rates from its text ("23.976" or "23.98", "24", "25", "29.97",
// "30"); nothing for any other.
std::optional<FrameRate> parse_frame_rate(std::string_view text);

// The longest hold there can be: ten minutes of the sheets' seconds.
std::int64_t longest_hold(FrameRate rate);

// The same time at another rate, to the nearest whole frame, kept between one
// frame and the longest hold.
std::int64_t hold_at_rate(std::int64_t frames, FrameRate from, FrameRate to);

// Frames from the start to microseconds, to the nearest one.
std::int64_t frames_to_microseconds(std::int64_t frames, FrameRate rate);

}  // namespace quadlift
