/*
 * Reads a typed hold into whole frames and writes frames back as text. Parsing trims the input and
 * offers it to one reader per notation in turn. A reader returns nothing when the text is not in
 * its notation, and otherwise either the frames or a refusal, which ends the search. The limits of
 * one frame and the longest hold are checked afterwards in one place, so the readers need not know
 * them.
 */
#include "animatic/hold_notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quadlift {

namespace {

// Keeps the arithmetic within 64 bits: nine digits of seconds scaled by nine decimals stay below
// 10 to the 18th, where a 64-bit integer reaches about 9.2 times that.
constexpr std::size_t most_digits = 9;

bool all_digits(std::string_view text) {
    return !text.empty() && text.size() <= most_digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that all_digits accepted, or an empty one, which gives 0.
std::int64_t digits_value(std::string_view text) {
    std::int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

std::string_view trimmed(std::string_view text) {
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string two_digits(std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

HoldRead refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

HoldRead not_a_hold(std::string_view text) {
    return refused("\"" + std::string(text) + "\" is not a hold: type " + hold_forms());
}

HoldRead frames_too_many(std::int64_t frames, FrameRate rate) {
    return refused(std::to_string(frames) + " frames: the frames must be below " + std::to_string(rate.timebase()) +
                   " at " + frame_rate_text(rate) + " fps");
}

// "3+12"
std::optional<HoldRead> seconds_plus_frames(std::string_view text, FrameRate rate) {
    const auto plus = text.find('+');
    if (plus == std::string_view::npos) return std::nullopt;
    const auto seconds = text.substr(0, plus), frames = text.substr(plus + 1);
    // A plus sign settles the notation, so a bad part is refused here and not passed on to the
    // other readers.
    if (!all_digits(seconds) || !all_digits(frames) || frames.size() > 2) return not_a_hold(text);
    const std::int64_t f = digits_value(frames);
    // Frames are not carried over into seconds: at 24, "1+24" is refused and not read as "2+00".
    if (f >= rate.timebase()) return frames_too_many(f, rate);
    // At 24, "3+12" gives 3 * 24 + 12 = 84 frames.
    return HoldRead{digits_value(seconds) * rate.timebase() + f, {}};
}

// "60f"
std::optional<HoldRead> frame_count(std::string_view text) {
    // Needs text that is not empty, which parse_hold makes sure of before calling.
    if (text.back() != 'f' && text.back() != 'F') return std::nullopt;
    const auto digits = text.substr(0, text.size() - 1);
    if (!all_digits(digits)) return not_a_hold(text);
    return HoldRead{digits_value(digits), {}};
}

// "00:00:02:12"
std::optional<HoldRead> timecode(std::string_view text, FrameRate rate) {
    if (text.find(':') == std::string_view::npos) return std::nullopt;
    std::int64_t parts[4];
    std::string_view rest = text;
    for (int k = 0; k < 4; ++k) {
        const auto colon = rest.find(':');
        // The last part takes all that is left, so a fifth field makes it longer than two
        // characters and the text is refused.
        const auto part = k < 3 ? rest.substr(0, colon) : rest;
        if ((k < 3 && colon == std::string_view::npos) || part.size() != 2 || !all_digits(part))
            return not_a_hold(text);
        parts[k] = digits_value(part);
        if (k < 3) rest.remove_prefix(colon + 1);
    }
    if (parts[1] >= 60 || parts[2] >= 60) return not_a_hold(text);
    if (parts[3] >= rate.timebase()) return frames_too_many(parts[3], rate);
    // At 24, "00:00:02:12" gives 2 * 24 + 12 = 60 frames.
    return HoldRead{((parts[0] * 60 + parts[1]) * 60 + parts[2]) * rate.timebase() + parts[3], {}};
}

// "2.5", "2.5s", "2", ".5s": seconds of real time, to the nearest frame.
std::optional<HoldRead> seconds(std::string_view text, FrameRate rate) {
    std::string_view number = text;
    if (number.back() == 's' || number.back() == 'S') number.remove_suffix(1);
    const auto point = number.find('.');
    const auto whole = number.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    // Either side of the point may be missing but not both: "2." and ".5" pass, while "." and "s"
    // do not.
    const bool shaped = (whole.empty() || all_digits(whole)) && (fraction.empty() || all_digits(fraction)) &&
                        !(whole.empty() && fraction.empty());
    if (!shaped) return std::nullopt;
    // Exact: seconds as a ratio, times the rate, rounded half up.
    std::int64_t scale = 1;
    for (std::size_t k = 0; k < fraction.size(); ++k) scale *= 10;
    const std::int64_t scaled_seconds = digits_value(whole) * scale + (fraction.empty() ? 0 : digits_value(fraction));
    const __int128 numerator = static_cast<__int128>(scaled_seconds) * rate.numerator;
    const __int128 denominator = static_cast<__int128>(scale) * rate.denominator;
    // Adding half before dividing is done in doubled terms to stay in whole numbers. At 23.976,
    // "2.5" is 25 over 10, so the numerator is 600000 and the denominator 10010, which is 59.94
    // and rounds to 60.
    const auto frames = static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
    return HoldRead{frames, {}};
}

}  // namespace

std::string hold_forms() {
    return "3+12 (seconds+frames), 2.5 or 2.5s (seconds), 60f (frames) or 00:00:02:12 (timecode)";
}

HoldRead parse_hold(std::string_view text, FrameRate rate) {
    text = trimmed(text);
    if (text.empty()) return refused("no hold given: type " + hold_forms());
    // The first three readers each look for a mark of their own. The plain seconds come last,
    // having no mark that must be there.
    std::optional<HoldRead> read = seconds_plus_frames(text, rate);
    if (!read) read = timecode(text, rate);
    if (!read) read = frame_count(text);
    if (!read) read = seconds(text, rate);
    if (!read) return not_a_hold(text);
    if (!read->frames) return *read;
    const std::int64_t frames = *read->frames;
    // Reached by "0" and also by times that round down to nothing, such as "0.01" at 24.
    if (frames < 1) return refused(std::string(text) + " is shorter than a frame: a hold is at least 1 frame");
    if (frames > longest_hold(rate)) return refused(std::string(text) + " is longer than a hold can be (10 minutes)");
    return *read;
}

// Splits by the timebase, as seconds_plus_frames joins, so reading the text back at the same rate
// gives the same frames.
std::string hold_text(std::int64_t frames, FrameRate rate) {
    return std::to_string(frames / rate.timebase()) + '+' + two_digits(frames % rate.timebase());
}

// Minutes are not gathered into hours: at 24, 4908 frames give "3:24+12" and a full hour gives
// "60:00+00".
std::string running_time_text(std::int64_t frames, FrameRate rate) {
    const std::int64_t seconds = frames / rate.timebase();
    return std::to_string(seconds / 60) + ':' + two_digits(seconds % 60) + '+' + two_digits(frames % rate.timebase());
}

std::string hold_spoken(std::int64_t frames, FrameRate rate) {
    const std::int64_t seconds = frames / rate.timebase(), rest = frames % rate.timebase();
    const auto counted = [](std::int64_t n, const char* one, const char* many) {
        return std::to_string(n) + ' ' + (n == 1 ? one : many);
    };
    // Tested before the empty rest, so that zero frames are spoken as "0 frames" and not as "0
    // seconds".
    if (seconds == 0) return counted(rest, "frame", "frames");
    if (rest == 0) return counted(seconds, "second", "seconds");
    return counted(seconds, "second", "seconds") + ' ' + counted(rest, "frame", "frames");
}

}  // namespace quadlift
