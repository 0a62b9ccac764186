/*
 * Checks three geometric questions about panels: how far two overlap, which corner is nearest to a
 * point, and which outline around a point is smallest. Each runs through a table of hand-worked
 * cases. Ties go to the later panel in both searches, and a search that finds nothing gives an
 * empty result.
 */
#include <gtest/gtest.h>

#include "shapes/panel_geometry.h"

namespace quadlift {
namespace {

// Corners run from top left by top right and bottom right to bottom left. The corner indexes
// expected below rely on this order.
Panel rect(int x0, int y0, int x1, int y1) { return {{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}}; }

TEST(PanelOverlap, CountsAreaSharedOverAreaCovered) {
    struct Case {
        const char* what;
        Panel a, b;
        double overlap;
    };
    // Half shifted shares 5000 of the 15000 covered, hence 1/3. Crossing corners still count as
    // the full square, and a panel without area gives 0.
    const Case cases[] = {
        {"same", rect(0, 0, 100, 100), rect(0, 0, 100, 100), 1.0},
        {"half shifted", rect(0, 0, 100, 100), rect(50, 0, 150, 100), 1.0 / 3},
        {"apart", rect(0, 0, 100, 100), rect(200, 0, 300, 100), 0.0},
        {"inside a quarter", rect(0, 0, 100, 100), rect(0, 0, 50, 50), 0.25},
        {"clicked in a crossing order", {{{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}}, rect(0, 0, 100, 100), 1.0},
        {"four equal points", {{{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}}, rect(0, 0, 100, 100), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(panel_overlap(c.a, c.b), c.overlap, 1e-6);
        // Swapping the panels must not change the result.
        EXPECT_NEAR(panel_overlap(c.b, c.a), c.overlap, 1e-6);
    }
}

TEST(NearestCorner, NearestWithinReachAndTheLaterOnATie) {
    const Panels panels{rect(0, 0, 100, 100), rect(104, 0, 200, 100), rect(104, 100, 200, 200)};
    // The last argument places each corner where the pointer is measured. Here it leaves page
    // positions as they are.
    const auto same_place = [](cv::Point2d p) { return p; };
    struct Case {
        cv::Point2d at;
        std::optional<std::pair<std::size_t, std::size_t>> corner;  // panel, corner
    };
    const Case cases[] = {
        {{101, 0}, {{0, 1}}},      // 1 from panel 1's corner, 3 from panel 2's
        {{103, 0}, {{1, 0}}},      // the other way round
        {{102, 0}, {{1, 0}}},      // as far from both: the later panel
        {{104, 100}, {{2, 0}}},    // a corner two panels share: the later one
        {{108, 104}, {{2, 0}}},    // just within reach (5.66)
        {{100, 108}, {{0, 2}}},    // exactly at reach
        {{50, 50}, std::nullopt},  // inside, far from every corner
        {{100, 109}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        const auto found = nearest_corner(panels, c.at, 8.0, same_place);
        // Compared first, so that a corner expected but not found ends the test before either
        // optional is read.
        ASSERT_EQ(found.has_value(), c.corner.has_value());
        if (found) {
            EXPECT_EQ(found->panel, c.corner->first);
            EXPECT_EQ(found->corner, c.corner->second);
        }
    }
    // Halving puts corner (100, 100) at (50, 50), 7 from the pointer and within the reach of 8.
    // Unplaced, it is about 66 away.
    const auto halved = [](cv::Point2d p) { return p * 0.5; };
    EXPECT_FALSE(nearest_corner(panels, {50, 57}, 8.0, same_place)) << "reach counts after placing";
    ASSERT_TRUE(nearest_corner(panels, {50, 57}, 8.0, halved));
    EXPECT_EQ(nearest_corner(panels, {50, 57}, 8.0, halved)->panel, 0u);
}

TEST(SmallestPanelAt, TheSmallestOutlineHoldingThePoint) {
    // The areas are 160000, 10000 and 40000. Point (350, 350) lies in the first and the third, and
    // the third wins as the smaller.
    const Panels panels{rect(0, 0, 400, 400), rect(100, 100, 200, 200), rect(300, 300, 500, 500)};
    struct Case {
        cv::Point2d at;
        std::optional<std::size_t> panel;
    };
    const Case cases[] = {
        {{150, 150}, 1u}, {{50, 50}, 0u}, {{350, 350}, 2u}, {{450, 450}, 2u},
        {{100, 150}, 1u},  // on an edge
        {{600, 600}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(smallest_panel_at(panels, c.at), c.panel);
    }
    EXPECT_EQ(smallest_panel_at({rect(0, 0, 10, 10), rect(0, 0, 10, 10)}, {5, 5}), 1u) << "equal: the later";
}

}  // namespace
}  // namespace quadlift
