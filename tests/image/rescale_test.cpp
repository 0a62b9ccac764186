/*
 * Checks the enlarging or reducing of a page to a given width: the resulting size, the
 * interpolation, the reuse of an earlier page's memory and the refusal of impossible sizes. The
 * refusal is tested mostly through rescale_refusal, which takes the free memory as an argument, so
 * its limits can be tried without allocating huge pages.
 */
#include <gtest/gtest.h>

#include "intake/rescale.h"
#include "support/pages.h"

namespace quadlift {
namespace {

TEST(Rescale, HeightIsTruncatedInProportion) {
    // Truncation shows where the division leaves a rest: 301 * 700 / 400 = 526.75 gives 526, and
    // 200 * 100 / 300 = 66.67 gives 66, where rounding would give 527 and 67.
    const std::tuple<cv::Size, std::int64_t, cv::Size> cases[] = {
        {{400, 300}, 700, {700, 525}},
        {{400, 301}, 700, {700, 526}},
        {{300, 200}, 100, {100, 66}},
        {{3000, 2000}, 7000, {7000, 4666}},
        {{1, 1}, 100, {100, 100}},
    };
    for (const auto& [page, width, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(page));
        const cv::Mat rescaled = rescale_to_width(testing::gradient_page(page.width, page.height), width);
        EXPECT_EQ(rescaled.size(), expected);
    }
}

TEST(Rescale, IsBicubicAndAlsoReduces) {
    const cv::Mat page = testing::gradient_page(400, 300);
    cv::Mat expected;
    cv::resize(page, expected, {200, 150}, 0, 0, cv::INTER_CUBIC);
    EXPECT_TRUE(testing::same_bytes(rescale_to_width(page, 200), expected));
}

TEST(Rescale, IntoAPreviousPageReusesItsPixelsOnlyWhenTheSizeMatches) {
    const cv::Mat first = testing::gradient_page(400, 300);
    const cv::Mat second = testing::flat_page(400, 300, {10, 200, 30});
    const cv::Mat other_size = testing::gradient_page(300, 300);
    cv::Mat working;
    rescale_to_width(first, 700, working);
    const uchar* pixels = working.data;
    rescale_to_width(second, 700, working);
    // Both pages come out at 700 x 525, so the buffer must stay where it was; the next check makes
    // sure no pixel of the first page survives in it.
    EXPECT_EQ(working.data, pixels);
    EXPECT_TRUE(testing::same_bytes(working, rescale_to_width(second, 700)));
    rescale_to_width(other_size, 700, working);
    EXPECT_TRUE(testing::same_bytes(working, rescale_to_width(other_size, 700)));
}

TEST(Rescale, RefusesPagesThatCannotExistBeforeAllocating) {
    const std::uint64_t plenty = std::uint64_t(1) << 40;
    // 7000 x 5250 is 36.75 million pixels, about 110 MB at three bytes each: within this limit,
    // but over the 100 MB given further down.
    EXPECT_FALSE(rescale_refusal({4000, 3000}, 7000, plenty));
    EXPECT_TRUE(rescale_refusal({4000, 3000}, 10000000, plenty)) << "over 2^30 pixels";
    // Multiplying this width by the page height does not fit in 64 signed bits, and the answer
    // must still be a refusal.
    EXPECT_TRUE(rescale_refusal({4000, 3000}, std::numeric_limits<std::int64_t>::max(), plenty));
    EXPECT_TRUE(rescale_refusal({4000, 3000}, 7000, 100'000'000)) << "more than the free memory";
    // 1 * 100 / 4000 truncates to a height of 0.
    EXPECT_TRUE(rescale_refusal({4000, 1}, 100, plenty)) << "no rows left";
    EXPECT_THROW(rescale_to_width(testing::gradient_page(4000, 30), 99999999999), std::runtime_error);
}

}  // namespace
}  // namespace quadlift
