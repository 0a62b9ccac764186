// Reading file numbers from existing names in "continue" mode. The input is
// a base name and a file name separated by the first '/' (which no name holds).
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/numbering.h"
#include "intake/whole_number.h"

using namespace quadlift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto slash = input.find('/');
    if (slash == std::string_view::npos) return 0;
    const std::string base(input.substr(0, slash));
    const std::string name(input.substr(slash + 1));

    if (const auto number = number_in_file_name(name, base)) {
        // A name that counts starts with the base name and ends with ".jpg",
        // and the text between them reads as that number.
        if (!name.starts_with(base) || !name.ends_with(".jpg")) std::abort();
        if (name.size() < base.size() + 4) std::abort();
        if (parse_whole_number(std::string_view(name).substr(base.size(), name.size() - base.size() - 4)) != number)
            std::abort();
    }
    // Every number written can be read back from its own file name.
    for (const std::int64_t n : {std::int64_t(1), std::int64_t(size), -std::int64_t(size), INT64_MAX, INT64_MIN}) {
        if (number_in_file_name(panel_file_name(base, n), base) != n) std::abort();
    }
    const std::vector<std::string> names{name, panel_file_name(base, 7)};
    if (const auto highest = highest_file_number(names, base); !highest || *highest < 7) std::abort();
    return 0;
}
