#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlift {

// The number as it appears in file names: decimal, zero-padded to at least
// three characters, a minus sign counting among them (7 -> "007", -5 -> "-05").
std::string format_file_number(std::int64_t number);

// base + number + ".jpg".
std::string panel_file_name(const std::string& base, std::int64_t number);

// The number a file name carries for this base name: the text between the base
// name and a final ".jpg" (both case-sensitive) read as a whole number.
std::optional<std::int64_t> number_in_file_name(std::string_view name, std::string_view base);

// The highest number carried by the names, or nothing when none carries one.
std::optional<std::int64_t> highest_file_number(const std::vector<std::string>& names,
                                                std::string_view base);

// The first number of `count` files that continue after the highest number the
// names carry, or `otherwise` when none carries one. Nothing when the run would
// pass the largest number there can be.
std::optional<std::int64_t> continued_first_number(const std::vector<std::string>& names, std::string_view base,
                                                   std::int64_t count, std::int64_t otherwise);

}  // namespace quadlift
