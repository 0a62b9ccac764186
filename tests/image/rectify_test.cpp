/*
 * Checks how four clicked corners become an upright picture. The corners are sorted clockwise, the
 * output size follows from the panel's sides and the mode, and the page is then warped to that
 * size. A quad without area, or one whose result would be enormous, has to come back as an empty
 * optional and not as a picture. The batch function panel_jpegs is held, byte for byte, to the
 * single path of rectify_panel followed by encode_jpeg.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "export/jpeg.h"
#include "export/panel_jpegs.h"
#include "export/rectify.h"
#include "support/pages.h"

namespace quadlift {
namespace {

// The corners stay in the order given, so a test can hand over clicks in any order; the panel's
// other fields keep their defaults.
Panel panel_of(std::array<cv::Point, 4> box) { return Panel{box}; }

TEST(SortCorners, AnyClickOrderGivesClockwiseFromTopLeft) {
    std::array<cv::Point2f, 4> corners{{{10, 20}, {610, 30}, {600, 583}, {15, 570}}};
    const Quad expected{corners};
    // next_permutation stops after the highest arrangement, so the indices must start ascending
    // for all 24 click orders to be tried. The corners' sums x + y are 30, 640, 1183 and 585,
    // which makes (10, 20) the clear first corner.
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        const Quad clicked{corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]]};
        EXPECT_EQ(sort_corners(clicked), expected);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SortCorners, TiesOnXPlusYGoToTheEarlierAngle) {
    // Top (500, 0) and left (0, 500) tie; the top comes first in angle order.
    const Quad diamond{{{500, 0}, {1000, 500}, {500, 1000}, {0, 500}}};
    // Both sums are 500. Seen from the centre (500, 500) with y pointing down, the top lies at -90
    // degrees and the left at 180, so the top leads.
    const Quad sorted = sort_corners(diamond);
    EXPECT_EQ(sorted[0], cv::Point2f(500, 0));
    EXPECT_EQ(sorted[1], cv::Point2f(1000, 500));
    // The same corners counter-clockwise from the left one: a tie settled by input order would
    // start at (0, 500) here and fail.
    const Quad shuffled{{{0, 500}, {500, 1000}, {1000, 500}, {500, 0}}};
    EXPECT_EQ(sort_corners(shuffled), sorted);
}

TEST(RectifyPanel, SizesFollowTheRoundedHeightAndTheMode) {
    const cv::Mat page = testing::gradient_page(800, 700);
    // 600 wide and 563 high. The height is rounded up to a whole hundred first and the mode scales
    // afterwards: 600 x 600 at 1080 tall gives 1080 x 1080, whereas scaling the raw 563 would give
    // a width of about 1151. Likewise 363 becomes 400, and 600 * 1080 / 400 = 1620.
    const auto tall = panel_of({{{10, 20}, {610, 20}, {610, 583}, {10, 583}}});
    const auto short_one = panel_of({{{10, 20}, {610, 20}, {610, 383}, {10, 383}}});
    // The sum 700 - 1 + 1 is plain 700, so the lower corners sit one past the page's last row,
    // 699, and the height is a whole hundred that must not grow to 800.
    const auto exact_700 = panel_of({{{10, 0}, {110, 0}, {110, 700 - 1 + 1}, {10, 700}}});
    const auto over_700 = panel_of({{{10, 0}, {110, 0}, {110, 699}, {10, 699}}});
    const std::tuple<const char*, Panel, const char*, cv::Size> cases[] = {
        {"563 -> 600, tall", tall, "1080 tall", {1080, 1080}},
        {"563 -> 600, wide", tall, "1920 wide", {1920, 1920}},
        {"563 -> 600, auto", tall, "auto", {600, 600}},
        {"363 -> 400, auto", short_one, "auto", {600, 400}},
        {"363 -> 400, tall", short_one, "1080 tall", {1620, 1080}},
        {"exactly 700 stays", exact_700, "auto", {100, 700}},
        {"699 becomes 700", over_700, "auto", {100, 700}},
    };
    for (const auto& [what, panel, mode, size] : cases) {
        SCOPED_TRACE(what);
        const auto image = rectify_panel(panel, page, mode);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), size);
    }
    const cv::Mat tall_page = testing::gradient_page(100, 1000);
    const auto edge_701 = panel_of({{{0, 0}, {50, 0}, {50, 701}, {0, 701}}});
    // The one case that tells rounding up from rounding to the nearest hundred, which would give
    // 700 for 701. The width of 50 is not rounded.
    EXPECT_EQ(rectify_panel(edge_701, tall_page, "auto")->size(), cv::Size(50, 800));
}

TEST(RectifyPanel, ClickOrderDoesNotChangeTheImage) {
    const cv::Mat page = testing::gradient_page(500, 400);
    const std::array<cv::Point, 4> box{{{40, 30}, {420, 60}, {400, 350}, {60, 330}}};
    const auto reference = rectify_panel(panel_of(box), page, "1080 tall");
    std::array<int, 4> order{0, 1, 2, 3};
    // Advancing before the first pass skips the order 0, 1, 2, 3, which the reference already
    // covers, and leaves the 23 others.
    while (std::next_permutation(order.begin(), order.end())) {
        const auto image =
            rectify_panel(panel_of({box[order[0]], box[order[1]], box[order[2]], box[order[3]]}), page, "1080 tall");
        EXPECT_TRUE(testing::same_bytes(*image, *reference));
    }
}

TEST(RectifyPanel, SkewedQuadComesOutUprightWithItsContentInPlace) {
    // A page with a skewed quad: red in its top-left quarter, blue in its bottom-right.
    cv::Mat page = testing::flat_page(1000, 800, {255, 255, 255});
    const std::array<cv::Point, 4> box{{{120, 100}, {820, 160}, {760, 700}, {90, 640}}};
    cv::fillConvexPoly(page, std::vector<cv::Point>(box.begin(), box.end()), cv::Scalar(0, 200, 0));
    // The mean of the corners, (447.5, 400), is where the coloured quarters meet; the midpoints of
    // the sides are their other bounds.
    const cv::Point2f c = (cv::Point2f(box[0]) + cv::Point2f(box[1]) + cv::Point2f(box[2]) + cv::Point2f(box[3])) / 4;
    cv::fillConvexPoly(page, std::vector<cv::Point>{box[0], (box[0] + box[1]) / 2, cv::Point(c), (box[0] + box[3]) / 2},
                       cv::Scalar(0, 0, 255));
    cv::fillConvexPoly(page, std::vector<cv::Point>{cv::Point(c), (box[1] + box[2]) / 2, box[2], (box[2] + box[3]) / 2},
                       cv::Scalar(255, 0, 0));
    // Handed over as bottom-right, top-left, bottom-left, top-right, so the quarters land in place
    // only if the corners are sorted before the warp.
    const auto image = rectify_panel(panel_of({box[2], box[0], box[3], box[1]}), page, "auto");
    ASSERT_TRUE(image);
    const cv::Size size = image->size();
    // Takes a pixel by its fraction of the output size. Fractions of 0.2 and 0.8 keep away from
    // the borders between quarters, where interpolation would blend two colours and break the
    // exact comparison. Pixels are in blue, green, red order.
    auto at = [&](double fx, double fy) {
        return image->at<cv::Vec3b>(static_cast<int>(fy * size.height), static_cast<int>(fx * size.width));
    };
    EXPECT_EQ(at(0.2, 0.2), cv::Vec3b(0, 0, 255)) << "top-left quarter red";
    EXPECT_EQ(at(0.8, 0.8), cv::Vec3b(255, 0, 0)) << "bottom-right quarter blue";
    EXPECT_EQ(at(0.8, 0.2), cv::Vec3b(0, 200, 0)) << "top-right quarter green";
    EXPECT_EQ(at(0.2, 0.8), cv::Vec3b(0, 200, 0)) << "bottom-left quarter green";
}

TEST(RectifyPanel, RepeatedFourthCornerStillConverts) {
    const cv::Mat page = testing::gradient_page(800, 600);
    // One side has no length, yet the triangle still covers about 56,500 square pixels, so it must
    // convert. Only the height is checked, since the mode fixes it at 1080.
    const auto triangle = rectify_panel(panel_of({{{100, 100}, {500, 120}, {450, 400}, {450, 400}}}), page, "1080 tall");
    ASSERT_TRUE(triangle);
    EXPECT_EQ(triangle->rows, 1080);
}

TEST(RectifyPanel, PanelsWithoutAreaGiveNothing) {
    const cv::Mat page = testing::gradient_page(800, 600);
    EXPECT_FALSE(rectify_panel(panel_of({{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}), page, "1080 tall"));
    EXPECT_FALSE(rectify_panel(panel_of({{{5, 5}, {5, 300}, {5, 300}, {5, 5}}}), page, "auto")) << "zero width";
    // One pixel wide and 500 tall at 1920 wide would need a billion pixels.
    EXPECT_FALSE(rectify_panel(panel_of({{{5, 5}, {6, 5}, {6, 505}, {5, 505}}}), page, "1920 wide"));
}

// The scratch pictures of one panel must not leak into the next: panels of
// every size in turn, a large one between small ones, each call with the
// scratch the last one left, give the bytes of each panel made alone.
TEST(PanelJpegs, AreTheBytesOfEachPanelStraightenedAndEncodedAlone) {
    const cv::Mat page = testing::gradient_page(1400, 1000);
    // The third panel has no area: it must leave an empty entry in its own place, so that the
    // fourth still lines up with its index.
    const Panels panels{panel_of({{{40, 40}, {300, 60}, {290, 400}, {50, 380}}}),
                        panel_of({{{100, 100}, {1300, 120}, {1250, 950}, {90, 900}}}),
                        panel_of({{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}),
                        panel_of({{{600, 500}, {700, 500}, {700, 560}, {600, 560}}})};
    for (const char* mode : {"1080 tall", "auto", "1920 wide"}) {
        SCOPED_TRACE(mode);
        // The second round starts with whatever the last panel of the first round left behind.
        for (int call = 0; call < 2; ++call) {
            const auto jpegs = panel_jpegs(panels, page, mode);
            ASSERT_EQ(jpegs.size(), panels.size());
            for (std::size_t i = 0; i < panels.size(); ++i) {
                SCOPED_TRACE(i);
                const auto alone = rectify_panel(panels[i], page, mode);
                // Both paths must agree on which panels fail before either result is dereferenced.
                ASSERT_EQ(jpegs[i].has_value(), alone.has_value());
                if (!alone) continue;
                EXPECT_EQ(jpegs[i]->size, alone->size());
                EXPECT_TRUE(jpegs[i]->bytes == encode_jpeg(*alone));
            }
        }
    }
}

}  // namespace
}  // namespace quadlift
