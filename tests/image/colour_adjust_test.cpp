#include <gtest/gtest.h>

#include "adjust/colour_adjust.h"
#include "support/literal_steps.h"
#include "support/pages.h"

namespace quadlift {
namespace {

cv::Vec3b adjust_pixel(cv::Vec3b bgr, ColourSettings s) {
    const cv::Mat one(1, 1, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
    return adjust_colours(one, s).at<cv::Vec3b>(0, 0);
}

TEST(ColourAdjust, PixelTable) {
    const ColourSettings neutral{};
    // Neutral values still take the 8-bit HSV round trip.
    cv::Mat hsv, back;
    const cv::Mat odd(1, 1, CV_8UC3, cv::Scalar(17, 200, 93));
    cv::cvtColor(odd, hsv, cv::COLOR_BGR2HSV);
    cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR);
    EXPECT_EQ(adjust_pixel({17, 200, 93}, neutral), back.at<cv::Vec3b>(0, 0));

    const cv::Vec3b grey = adjust_pixel({30, 120, 220}, {0, 1.0, 0.0});
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]) << "saturation 0 gives grey";

    for (int v : {77, 78, 200}) {
        const cv::Vec3b out = adjust_pixel(cv::Vec3b(v, v, v), {100, 2.0, 1.0});
        EXPECT_EQ(out[0] == 255, v >= 78) << v;
    }
    EXPECT_EQ(adjust_pixel({40, 40, 40}, {-100, 0.5, 1.0}), cv::Vec3b(80, 80, 80)) << "|40 * 0.5 - 100| = 80";
    EXPECT_EQ(adjust_pixel({0, 0, 0}, {-100, 1.0, 1.0}), cv::Vec3b(100, 100, 100));
}

TEST(ColourAdjust, BandedVersionGivesTheBytesOfTheWholePageSteps) {
    const cv::Mat page = testing::gradient_page(1237, 911);
    const ColourSettings settings[] = {{}, {37, 1.3, 1.7}, {-100, 0.5, 0.0}, {100, 2.0, 2.0}, {-12, 1.1, 0.3}};
    for (const auto& s : settings) {
        SCOPED_TRACE(::testing::Message() << s.brightness << " " << s.contrast << " " << s.saturation);
        EXPECT_TRUE(testing::same_bytes(adjust_colours(page, s), literal::adjust_colours(page, s)));
    }
}

// Noise reaches most colours, and the widths put the row's last pixels, which
// the conversions finish one by one, at every offset from a whole vector.
TEST(ColourAdjust, NoiseAtAnyWidthGivesTheBytesOfTheWholePageSteps) {
    const ColourSettings settings[] = {{37, 1.3, 1.7}, {-12, 1.1, 0.3}, {0, 1.0, 1.0}};
    for (const int width : {1531, 1024, 300, 100}) {
        cv::Mat page(97, width, CV_8UC3);
        cv::randu(page, 0, 256);
        for (const auto& s : settings) {
            SCOPED_TRACE(::testing::Message() << width << ": " << s.brightness << " " << s.contrast << " " << s.saturation);
            EXPECT_TRUE(testing::same_bytes(adjust_colours(page, s), literal::adjust_colours(page, s)));
        }
    }
}

TEST(ColourAdjust, LeavesItsInputAlone) {
    const cv::Mat page = testing::gradient_page(64, 48);
    const cv::Mat before = page.clone();
    adjust_colours(page, {50, 1.5, 1.5});
    EXPECT_TRUE(testing::same_bytes(page, before));
}

// A page made ready beforehand takes the result when it fits; any other
// gives way to a new page. Either way every pixel is the adjustment's.
TEST(ColourAdjust, WritesIntoAPageMadeReadyWhenItFits) {
    const cv::Mat page = testing::gradient_page(640, 480);
    const ColourSettings s{37, 1.3, 1.7};
    cv::Mat ready(page.size(), page.type(), cv::Scalar(1, 2, 3));
    const cv::Mat into = adjust_colours(page, s, ready);
    EXPECT_EQ(into.data, ready.data);
    EXPECT_TRUE(testing::same_bytes(into, literal::adjust_colours(page, s)));
    for (const cv::Mat& unfit : {cv::Mat(page.rows, page.cols + 1, page.type()), cv::Mat(page.size(), CV_8UC1)}) {
        const cv::Mat fresh = adjust_colours(page, s, unfit);
        EXPECT_NE(fresh.data, unfit.data);
        EXPECT_TRUE(testing::same_bytes(fresh, literal::adjust_colours(page, s)));
    }
}

TEST(PreviewSize, SixHundredWideUnlessTooTallForTheRoom) {
    EXPECT_EQ(preview_size({7000, 4666}, 450), cv::Size(600, 399)) << "landscape as written";
    EXPECT_EQ(preview_size({7000, 9898}, 450), cv::Size(318, 450)) << "portrait fitted into the room";
}

}  // namespace
}  // namespace quadlift

namespace quadlift {
namespace {

TEST(ColourPreview, AdjustingOnlyTheSampledPixelsGivesTheSameBytes) {
    const cv::Mat page = testing::gradient_page(1237, 1751);
    const ColourSettings settings[] = {{}, {37, 1.3, 1.7}, {-100, 0.5, 0.0}};
    const cv::Size sizes[] = {{600, 849}, {318, 450}, {600, 600}, {1237, 1751}, {1500, 2000}};
    for (const cv::Size size : sizes) {
        // Whatever the scratch holds outside the sampled pixels must not
        // matter, nor what the buffers kept from the previews before.
        PreviewBuffers buffers;
        for (const auto& s : settings) {
            SCOPED_TRACE(::testing::Message() << size << " " << s.brightness << " " << s.contrast);
            cv::Mat expected;
            cv::resize(adjust_colours(page, s), expected, size);
            buffers.scratch.create(page.size(), CV_8UC3);
            cv::randu(buffers.scratch, 0, 256);
            EXPECT_TRUE(testing::same_bytes(adjusted_preview(page, s, size, buffers), expected));
        }
    }
}

}  // namespace
}  // namespace quadlift

namespace quadlift {
namespace {

// Working-size pages reduced to preview sizes along one side: every source
// pixel the resize blends must be among the sampled ones (or the scratch's
// random bytes would show), each adjusted to the bytes it gets in the whole
// page, including the row's last pixels, which the conversions finish one by
// one. Thin pages keep it fast.
TEST(ColourPreview, MatchesTheWholePageAtWorkingWidths) {
    const ColourSettings settings{12, 1.2, 1.5};
    const std::pair<int, int> cases[] = {{7000, 600}, {7000, 318}, {9898, 450}, {9898, 849}, {14000, 600},
                                         {14000, 1237}, {4243, 599}, {3000, 600}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(::testing::Message() << from << " -> " << to);
        for (const bool across : {true, false}) {
            const cv::Mat page = across ? testing::gradient_page(from, 7) : testing::gradient_page(7, from);
            const cv::Size size = across ? cv::Size(to, 3) : cv::Size(3, to);
            cv::Mat expected;
            cv::resize(adjust_colours(page, settings), expected, size);
            PreviewBuffers buffers;
            buffers.scratch.create(page.size(), CV_8UC3);
            cv::randu(buffers.scratch, 0, 256);
            EXPECT_TRUE(testing::same_bytes(adjusted_preview(page, settings, size, buffers), expected));
        }
    }
}

}  // namespace
}  // namespace quadlift
