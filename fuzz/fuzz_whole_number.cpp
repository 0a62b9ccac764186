// The whole-number reading behind the width field and the file numbers.
#include <cstdlib>
#include <string_view>

#include "intake/whole_number.h"
#include "reference_number.h"

using namespace quadlift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = read_whole_number(text);
    const auto expected = fuzzing::reference_number(text);
    if (read.has_value() != expected.has_value()) std::abort();
    if (!read) return 0;
    if (read->out_of_range == expected->fits) std::abort();
    if (expected->fits && read->value != static_cast<std::int64_t>(expected->value)) std::abort();
    // Out of range saturates towards its sign, never wraps into a small number.
    if (!expected->fits && (read->value > 0) != (expected->value > 0)) std::abort();
    if (!expected->fits && read->value != (expected->value > 0 ? INT64_MAX : INT64_MIN)) std::abort();
    if (parse_whole_number(text).has_value() != expected->fits) std::abort();
    return 0;
}
