/*
 * Checks that drawing marks through a reused canvas gives the same bytes as drawing them on a new
 * copy of the page. A seeded generator makes the marks for each round, and one lambda draws them
 * twice: on a clone, and through the canvas, which also passes a record of touched areas. The
 * other tests cover the result's buffer, which is reused once released and left alone while held.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/pages.h"
#include "view/mark_canvas.h"

namespace quadlift {
namespace {

// Random panels, corners and styles, some reaching past the page's edges.
struct RandomMarks {
    // The fixed seed lets a failing round come back on the next run. The methods share this state,
    // so changing the order or number of calls changes the marks of later rounds.
    std::mt19937 rng{12345};
    cv::Size page;

    cv::Point point() {
        std::uniform_int_distribution<int> x(-30, page.width + 30), y(-30, page.height + 30);
        // Braces evaluate left to right, so x is drawn before y.
        return {x(rng), y(rng)};
    }
    Panels panels() {
        Panels result(std::uniform_int_distribution<int>(0, 6)(rng));
        for (auto& p : result)
            for (auto& corner : p.box) corner = point();
        return result;
    }
    std::vector<cv::Point> corners() {
        std::vector<cv::Point> result(std::uniform_int_distribution<int>(0, 3)(rng));
        for (auto& c : result) c = point();
        return result;
    }
    MarkScale scale() { return {std::uniform_real_distribution<double>(0.05, 2.0)(rng)}; }
    PanelLook look() {
        const PanelLook looks[] = {added_look, deleted_look, highlight_look(true), highlight_look(false)};
        return looks[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
};

TEST(MarkCanvas, GivesTheBytesOfAFreshCopyWithTheDrawingOnIt) {
    const cv::Mat first = testing::gradient_page(1500, 1100);
    const cv::Mat second = testing::flat_page(1500, 1100, {10, 200, 30});
    RandomMarks random{.page = first.size()};
    MarkCanvas canvas;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0 to 29 use the first page, 30 to 36 the second, and round 37 returns to the
        // first. Both have the same size, so a canvas that compared sizes alone would keep the
        // wrong page's pixels.
        const cv::Mat& base = round % 37 < 30 ? first : second;
        const Panels panels = random.panels();
        const std::vector<cv::Point> corners = random.corners();
        const MarkScale scale = random.scale();
        const PanelLook look = random.look();
        auto drawing = [&](cv::Mat& c, TouchedAreas* touched) {
            draw_panel_outlines(c, panels, look, scale, touched);
            draw_corner_marks(c, corners, scale, touched);
        };
        cv::Mat fresh = base.clone();
        drawing(fresh, nullptr);
        // The result goes out of scope with each round, so the next draw finds no holder left from
        // this one.
        const cv::Mat reused = canvas.draw(base, [&](cv::Mat& c, TouchedAreas& t) { drawing(c, &t); });
        ASSERT_TRUE(testing::same_bytes(reused, fresh));
    }
}

TEST(MarkCanvas, NeverDrawsOverAResultSomeoneStillHolds) {
    const cv::Mat base = testing::gradient_page(300, 200);
    const cv::Mat base_before = base.clone();
    MarkCanvas canvas;
    const cv::Mat kept = canvas.draw(base, [](cv::Mat& c, TouchedAreas& t) {
        draw_corner_marks(c, {{50, 50}}, {}, &t);
    });
    const cv::Mat kept_before = kept.clone();
    const cv::Mat next = canvas.draw(base, [](cv::Mat& c, TouchedAreas& t) {
        draw_corner_marks(c, {{150, 150}}, {}, &t);
    });
    EXPECT_NE(next.data, kept.data) << "a held result gets a buffer of its own";
    EXPECT_TRUE(testing::same_bytes(kept, kept_before));
    EXPECT_TRUE(testing::same_bytes(base, base_before)) << "the base is only read";
}

TEST(MarkCanvas, ReusesItsBufferWhenNobodyHoldsTheResult) {
    const cv::Mat base = testing::gradient_page(300, 200);
    MarkCanvas canvas;
    // The temporary result dies at the end of the statement. Only its address remains, which is
    // compared and not read.
    const uchar* first = canvas.draw(base, [](cv::Mat&, TouchedAreas&) {}).data;
    const uchar* second = canvas.draw(base, [](cv::Mat&, TouchedAreas&) {}).data;
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace quadlift
