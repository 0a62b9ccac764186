/*
 * Checks the arithmetic that fits a page into a view and carries points between the two. Each
 * picture keeps its proportions and sits centred, so a mapping has to undo both the scale and the
 * margin. Table-driven cases pin rounding, clamping and enlargement, and the last test sends page
 * pixels to the view and back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "support/pages.h"
#include "view/fit.h"

namespace quadlift {
namespace {

struct MappingCase {
    const char* what;
    cv::Size view, image;
    cv::Point click, expected;
};

TEST(PointMapping, MapsViewPositionsToPagePixels) {
    // With an 800x600 image in a 600x600 view the scale is 0.75 and the margin above is 75, so the
    // click at y 524 gives (524 - 75) / 0.75 = 598.67, truncated to 598. Clicks in the margin
    // clamp to the nearest edge pixel.
    const MappingCase cases[] = {
        {"top-left corner of the picture", {600, 600}, {800, 600}, {0, 75}, {0, 0}},
        {"bottom-right corner of the picture", {600, 600}, {800, 600}, {599, 524}, {798, 598}},
        {"above the picture", {600, 600}, {800, 600}, {300, 10}, {400, 0}},
        {"below the picture", {600, 600}, {800, 600}, {300, 590}, {400, 599}},
        {"left of a tall picture", {600, 600}, {300, 600}, {5, 300}, {0, 300}},
        {"right of a tall picture", {600, 600}, {300, 600}, {595, 300}, {299, 300}},
        {"enlarged small image", {400, 400}, {100, 50}, {399, 150}, {99, 12}},
        {"odd margin floors the offset", {601, 600}, {800, 600}, {0, 75}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map_view_point(c.click, c.view, c.image), c.expected);
    }
}

TEST(Fit, ScalesBothWaysAndSubstitutesBeforeLayout) {
    // The image size comes first here, but map_view_point takes the view first; both are cv::Size,
    // so a swap still compiles.
    EXPECT_DOUBLE_EQ(fit_scale({800, 600}, {600, 600}), 0.75);
    EXPECT_EQ(fitted_size({800, 600}, {600, 600}), cv::Size(600, 450));
    EXPECT_EQ(fitted_size({100, 50}, {400, 400}), cv::Size(400, 200)) << "a small image is enlarged";
    EXPECT_EQ(fitted_size({7000, 9898}, {1160, 620}), cv::Size(438, 620));
    // A side of 0 is enough to bring in the 800x600 substitute, while 2x2 is kept.
    EXPECT_EQ(usable_view_size({1, 1}), cv::Size(800, 600));
    EXPECT_EQ(usable_view_size({0, 500}), cv::Size(800, 600));
    EXPECT_EQ(usable_view_size({2, 2}), cv::Size(2, 2));
}

TEST(Fit, FittedPictureIsTheBilinearResizeOfTheBgrPage) {
    const cv::Mat page = testing::gradient_page(320, 200);
    const cv::Mat shown = fit_to_view(page, {100, 100});
    // The scale is 100 / 320, so the height of 62.5 becomes 62.
    ASSERT_EQ(shown.size(), cv::Size(100, 62));
    cv::Mat expected;
    cv::resize(page, expected, {100, 62}, 0, 0, cv::INTER_LINEAR);
    EXPECT_TRUE(testing::same_bytes(shown, expected));
}

TEST(Thumbnail, IsOneHundredTwentyHighWithTruncatedWidth) {
    const std::pair<cv::Size, cv::Size> cases[] = {
        {{1080, 1080}, {120, 120}}, {{600, 400}, {180, 120}}, {{1920, 640}, {360, 120}}, {{1000, 1080}, {111, 120}}};
    for (const auto& [panel, thumb] : cases)
        EXPECT_EQ(make_thumbnail(testing::flat_page(panel.width, panel.height)).size(), thumb);
}

}  // namespace
}  // namespace quadlift

TEST(MapPagePoint, ReturnsTheViewPointThatMapsBackToThePixel) {
    const struct {
        cv::Size view, image;
    } cases[] = {{{800, 600}, {7000, 9898}}, {{801, 601}, {3000, 2000}}, {{1000, 700}, {400, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " " << c.image);
        for (const cv::Point pixel : {cv::Point(0, 0), cv::Point(c.image.width / 3, c.image.height / 2),
                                      cv::Point(c.image.width - 1, c.image.height - 1)}) {
            // The centre of a page pixel appears inside the view pixel that maps back to it.
            const cv::Point2d at = quadlift::map_page_point(cv::Point2d(pixel) + cv::Point2d(0.5, 0.5), c.view, c.image);
            const cv::Point back = quadlift::map_view_point(cv::Point(int(std::floor(at.x)), int(std::floor(at.y))), c.view, c.image);
            // One view pixel can cover many page pixels, about 16.5 for the 7000x9898 page, so the
            // round trip may be off by up to 17 there.
            EXPECT_LE(std::abs(back.x - pixel.x), int(std::ceil(1 / quadlift::fit_scale(c.image, c.view))));
            EXPECT_LE(std::abs(back.y - pixel.y), int(std::ceil(1 / quadlift::fit_scale(c.image, c.view))));
        }
    }
}
