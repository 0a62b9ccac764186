/*
 * Pins down how whole numbers are read from text and used in numbered file names. Of the two
 * readers, one gives no value for a number outside 64 bits, while the other gives the nearest
 * limit and a flag. Tables then cover formatting a number and reading it back from a name, with {}
 * for no number.
 */
#include <gtest/gtest.h>

#include <limits>

#include "export/numbering.h"
#include "intake/whole_number.h"

namespace quadlift {
namespace {

constexpr auto int64_max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64_min = std::numeric_limits<std::int64_t>::min();

TEST(WholeNumber, ReadsDecimalTextWithSignAndBlanks) {
    // Blanks around the number and one leading sign are accepted; blanks inside, fractions,
    // exponents and hex are not. 9223372036854775807 is still read, and one more gives nothing.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0100", 100},  {"+250", 250},  {" 300 ", 300},  {"\t42\n", 42},  {"-7", -7},
        {"99", 99},     {"700.5", {}},  {"abc", {}},     {"", {}},        {"  ", {}},
        {"+", {}},      {"1e3", {}},    {"12 3", {}},    {"--1", {}},     {"0x10", {}},
        {"9223372036854775807", int64_max},              {"-9223372036854775808", int64_min},
        {"9223372036854775808", {}},   {"99999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_whole_number(text), expected);
    }
}

TEST(WholeNumber, OutOfRangeSaturatesNeverWraps) {
    const auto huge = read_whole_number("99999999999999999999");
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->out_of_range);
    EXPECT_EQ(huge->value, int64_max);
    // 2^64 + 150 would wrap to 150, a plausible width.
    const auto wrapping = read_whole_number("18446744073709551766");
    ASSERT_TRUE(wrapping);
    EXPECT_EQ(wrapping->value, int64_max);
    EXPECT_EQ(read_whole_number("-99999999999999999999")->value, int64_min);
}

TEST(FileNumbers, ArePaddedToThreeCharacters) {
    // The sign counts toward the three characters, so -5 gets one zero and -123 none. Longer
    // numbers are not cut.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "001"}, {42, "042"}, {999, "999"}, {1000, "1000"}, {0, "000"}, {-5, "-05"}, {-123, "-123"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(format_file_number(n), text);
    EXPECT_EQ(panel_file_name("panel_", 7), "panel_007.jpg");
    EXPECT_EQ(panel_file_name(" shot", 1000), " shot1000.jpg");
}

TEST(FileNumbers, OnlyNamesOfTheBaseWithAWholeNumberCount) {
    // Base and extension must match exactly, case included, with a whole number in range between
    // them. So shot_010.jpg gives nothing for the base shot, because _010 is left over.
    const std::tuple<const char*, const char*, std::optional<std::int64_t>> cases[] = {
        {"panel_001.jpg", "panel_", 1},
        {"panel_7.jpg", "panel_", 7},
        {"panel_+8.jpg", "panel_", 8},
        {"panel_ 9.jpg", "panel_", 9},
        {"panel_007_v2.jpg", "panel_", {}},
        {"Panel_010.jpg", "panel_", {}},
        {"panel_011.JPG", "panel_", {}},
        {"panel_.jpg", "panel_", {}},
        {"panel_x.jpg", "panel_", {}},
        {"panel_012.png", "panel_", {}},
        {"shot_010.jpg", "shot", {}},
        {"shot010.jpg", "shot", 10},
        {"panel_99999999999999999999.jpg", "panel_", {}},
        {"a.jpg", "a.jpg", {}},
    };
    for (const auto& [name, base, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(number_in_file_name(name, base), expected);
    }
}

TEST(FileNumbers, HighestSkipsNamesThatDoNotCount) {
    // The capital extension rules out 99 and the range rules out the row of nines, which leaves 12
    // as the highest.
    const std::vector<std::string> names{"panel_001.jpg", "panel_012.jpg", "panel_099.JPG",
                                         "panel_99999999999999999999.jpg", "notes.txt", "panel_005.jpg"};
    EXPECT_EQ(highest_file_number(names, "panel_"), 12);
    EXPECT_EQ(highest_file_number(names, "shot"), std::nullopt);
    EXPECT_EQ(highest_file_number({}, "panel_"), std::nullopt);
}

}  // namespace
}  // namespace quadlift
