#pragma once

// An independent, slow reading of a whole decimal number, to check the real
// one against: 128-bit accumulation, so overflow is seen instead of wrapping.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace quadlift::fuzzing {

struct ReferenceNumber {
    __int128 value = 0;   // capped just past the 64-bit range
    bool fits = true;
};

inline std::optional<ReferenceNumber> reference_number(std::string_view text) {
    const std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    int sign = 1;
    if (text[0] == '+' || text[0] == '-') {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    const __int128 cap = static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 2;
    __int128 magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = std::min<__int128>(magnitude * 10 + (c - '0'), cap);
    }
    const __int128 value = sign * magnitude;
    ReferenceNumber result{value, value >= std::numeric_limits<std::int64_t>::min() &&
                                      value <= std::numeric_limits<std::int64_t>::max()};
    return result;
}

}  // namespace quadlift::fuzzing
