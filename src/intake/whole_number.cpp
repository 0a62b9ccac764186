/*
 * Turns text into a signed 64-bit integer without ever wrapping. read_whole_number strips blanks
 * and a sign, insists on digits, converts the magnitude and saturates what does not fit;
 * parse_whole_number builds on it and treats a saturated result as no number.
 */
#include "intake/whole_number.h"

#include <charconv>
#include <limits>

namespace quadlift {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<WholeNumber> read_whole_number(std::string_view text) {
    text = trim_blanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches empty text, blanks alone and a lone sign.
    if (text.empty()) return std::nullopt;
    // std::from_chars stops quietly at the first non-digit and would read "700.5" as 700, so every
    // character is checked first. A second sign fails here too.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;

    // Read the magnitude as unsigned so that the lowest 64-bit value is reachable.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
    const std::uint64_t limit = negative ? std::uint64_t(max) + 1 : std::uint64_t(max);
    // On overflow std::from_chars leaves magnitude at 0, so the error has to be tested as well as
    // the limit.
    if (error == std::errc::result_out_of_range || magnitude > limit)
        return WholeNumber{negative ? min : max, true};
    // The lowest value is returned directly, as its magnitude has no positive int64_t to negate.
    if (negative) return WholeNumber{magnitude == limit ? min : -std::int64_t(magnitude), false};
    return WholeNumber{std::int64_t(magnitude), false};
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    const auto number = read_whole_number(text);
    if (!number || number->out_of_range) return std::nullopt;
    return number->value;
}

}  // namespace quadlift
