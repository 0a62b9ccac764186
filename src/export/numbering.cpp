/*
 * Builds and reads the numbers in panel file names. Reading goes from one name to the highest
 * number of a list and on to the first free number of a new run. Names that do not fit the base
 * and extension are passed over.
 */
#include "export/numbering.h"

#include <algorithm>
#include <limits>

#include "intake/whole_number.h"

namespace quadlift {

std::string format_file_number(std::int64_t number) {
    std::string digits = std::to_string(number);
    const bool negative = number < 0;
    const std::size_t width = 3;
    // Zeros go after the minus sign: "-5" has two characters, so one zero at position 1 gives
    // "-05". Longer numbers such as 1234 stay whole.
    if (digits.size() < width)
        digits.insert(negative ? 1 : 0, width - digits.size(), '0');
    return digits;
}

std::string panel_file_name(const std::string& base, std::int64_t number) {
    return base + format_file_number(number) + ".jpg";
}

std::optional<std::int64_t> number_in_file_name(std::string_view name, std::string_view base) {
    constexpr std::string_view extension = ".jpg";
    if (!name.starts_with(base) || !name.ends_with(extension)) return std::nullopt;
    // A name shorter than base + ".jpg" overlaps the two and carries no number.
    if (name.size() < base.size() + extension.size()) return std::nullopt;
    // For "panel007.jpg" and base "panel" this takes 12 - 5 - 4 = 3 characters, "007".
    return parse_whole_number(name.substr(base.size(), name.size() - base.size() - extension.size()));
}

std::optional<std::int64_t> highest_file_number(const std::vector<std::string>& names,
                                                std::string_view base) {
    std::optional<std::int64_t> highest;
    for (const auto& name : names)
        if (const auto n = number_in_file_name(name, base)) highest = std::max(highest.value_or(*n), *n);
    return highest;
}

std::optional<std::int64_t> continued_first_number(const std::vector<std::string>& names, std::string_view base,
                                                   std::int64_t count, std::int64_t otherwise) {
    const auto highest = highest_file_number(names, base);
    if (!highest) return otherwise;
    // Subtracting from the limit avoids overflowing the sum; the last number of the run, highest +
    // count, still has to fit.
    if (*highest > std::numeric_limits<std::int64_t>::max() - count) return std::nullopt;
    return *highest + 1;
}

}  // namespace quadlift
