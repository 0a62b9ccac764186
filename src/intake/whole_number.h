#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quadlift {

// Reading of typed or file-name text as a whole decimal number: ASCII digits
// with an optional sign, surrounded by any blanks. "0100", "+250" and " 300 "
// are numbers; "700.5", "1e3", "" and "abc" are not.
struct WholeNumber {
    std::int64_t value = 0;    // saturated to the 64-bit range when out_of_range
    bool out_of_range = false; // the digits name a number no 64-bit integer holds
};

std::optional<WholeNumber> read_whole_number(std::string_view text);

// The number only when it fits in 64 bits; never a wrapped value.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

}  // namespace quadlift
