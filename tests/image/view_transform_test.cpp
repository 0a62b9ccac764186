/*
 * Holds ViewTransform, the mapping between page pixels and view pixels, to its promises at the
 * fit, through zoom steps, pans and a change of view size. zoomed, panned and resized hand back a
 * new transform and leave the old one as it was, so a test can set the two side by side and then
 * carry on from the new one. Three of the tests run over one shared table of pages and views.
 */
#include <gtest/gtest.h>

#include "view/fit.h"
#include "view/view_transform.h"

namespace quadlift {
namespace {

struct Fit {
    cv::Size page, view;
};
// The fit scale is the smaller of the two side ratios: 0.75 for the first pair, 580/525 for the
// third, where a small page is enlarged.
const Fit fits[] = {{{800, 600}, {600, 600}}, {{7000, 9898}, {1160, 620}}, {{700, 525}, {1160, 580}},
                    {{14000, 19796}, {1158, 441}}, {{300, 200}, {301, 199}}};

TEST(ViewTransform, AtZoomOneIsTheFit) {
    for (const Fit& f : fits) {
        SCOPED_TRACE(::testing::Message() << f.page << " in " << f.view);
        const ViewTransform t(f.page, f.view);
        EXPECT_TRUE(t.at_fit());
        // Starting at -5 and ending past the far edge takes in points outside the view.
        for (int y = -5; y < f.view.height + 5; y += 7)
            for (int x = -5; x < f.view.width + 5; x += 11)
                ASSERT_EQ(t.to_page(cv::Point(x, y)), map_view_point({x, y}, f.view, f.page)) << x << "," << y;
        const cv::Point2d p(123.5, 77.25);
        EXPECT_EQ(t.to_view(p), map_page_point(p, f.view, f.page));
    }
    // The page fits at 0.75 and is 450 rows high, so 75 rows stay blank above it. (599, 524) gives
    // 599 / 0.75 = 798.67 and 449 / 0.75 = 598.67, both cut down; (300, 10) lies in the blank and
    // is held to row 0.
    const ViewTransform square_view({800, 600}, {600, 600});
    EXPECT_EQ(square_view.to_page(cv::Point(0, 75)), cv::Point(0, 0));
    EXPECT_EQ(square_view.to_page(cv::Point(599, 524)), cv::Point(798, 598));
    EXPECT_EQ(square_view.to_page(cv::Point(300, 10)), cv::Point(400, 0));
}

TEST(ViewTransform, ThePagePointUnderThePointerStaysThroughZoomSteps) {
    const double max_scale = 2.0;
    for (const Fit& f : fits) {
        SCOPED_TRACE(::testing::Message() << f.page << " in " << f.view);
        ViewTransform t(f.page, f.view);
        const cv::Point2d pointers[] = {{f.view.width / 2.0, f.view.height / 2.0},
                                        {f.view.width * 0.4, f.view.height * 0.6}};
        // Thirty steps in are enough to reach the largest scale on these pages, and thirty of 0.8,
        // the inverse of 1.25, more than enough to come back.
        for (int step = 0; step < 60; ++step) {
            const cv::Point2d at = pointers[step % 2];
            const cv::Point2d before = t.to_page(at);
            const ViewTransform next = t.zoomed(step < 30 ? 1.25 : 0.8, at, max_scale);
            // Where the margins allow it the point stays put exactly; at the
            // margins or with the page narrower than the view it may move.
            const cv::Point2d fit_margin = ViewTransform(f.page, f.view).origin();
            const cv::Point2d o = next.origin();
            const double shown_w = f.page.width * next.scale(), shown_h = f.page.height * next.scale();
            // Strictly between its two limits the origin was not held back, so only then must the
            // point stay.
            if (next.zoom() > 1.0 && o.x < fit_margin.x - 1e-9 &&
                o.x > f.view.width - shown_w - fit_margin.x + 1e-9)
                EXPECT_NEAR(next.to_page(at).x, before.x, 1e-6) << "step " << step;
            if (next.zoom() > 1.0 && o.y < fit_margin.y - 1e-9 &&
                o.y > f.view.height - shown_h - fit_margin.y + 1e-9)
                EXPECT_NEAR(next.to_page(at).y, before.y, 1e-6) << "step " << step;
            EXPECT_LE(next.scale(), std::max(max_scale, t.scale()) + 1e-9);
            t = next;
            // A click there records the page pixel under the pointer.
            const cv::Point pixel = t.to_page(cv::Point(at));
            const cv::Point2d exact = t.to_page(cv::Point2d(cv::Point(at)));
            // Outside the page the whole-pixel form is held to the page's edge, so the two are
            // compared only inside it.
            if (exact.x >= 0 && exact.y >= 0 && exact.x < f.page.width && exact.y < f.page.height) {
                EXPECT_EQ(pixel.x, int(exact.x));
                EXPECT_EQ(pixel.y, int(exact.y));
            }
        }
        EXPECT_TRUE(t.at_fit()) << "zooming out ends at the fit";
        EXPECT_EQ(t.origin(), ViewTransform(f.page, f.view).origin());
    }
}

TEST(ViewTransform, StepsAreOneAndAQuarterAndStopAtTheLargest) {
    ViewTransform t({7000, 9898}, {1160, 620});
    const double fit = t.scale();
    t = t.zoomed(1.25, {500, 300}, 2.0);
    EXPECT_NEAR(t.scale(), fit * 1.25, 1e-12);
    // From 620/9898 = 0.0626 the sixteenth step would give 2.22 and is cut to 2; the steps after
    // it must change nothing.
    for (int i = 0; i < 40; ++i) t = t.zoomed(1.25, {500, 300}, 2.0);
    EXPECT_NEAR(t.scale(), 2.0, 1e-12);
    EXPECT_TRUE(ViewTransform({100, 80}, {1000, 800}).zoomed(1.25, {5, 5}, 5.0).at_fit()) << "already past the largest";
}

TEST(ViewTransform, PanningLeavesNoGapWiderThanTheFitsMargin) {
    for (const Fit& f : fits) {
        SCOPED_TRACE(::testing::Message() << f.page << " in " << f.view);
        const ViewTransform fit(f.page, f.view);
        ViewTransform t = fit.zoomed(1.25 * 1.25 * 1.25, {f.view.width / 3.0, f.view.height / 3.0}, 100.0);
        EXPECT_EQ(fit.panned({50, 50}).origin(), fit.origin()) << "nothing to pan at the fit";
        // A pan of a million pixels runs into the limit on one side. The pans follow on from one
        // another.
        for (const cv::Point2d by : {cv::Point2d(1e6, 0), cv::Point2d(-1e6, 0), cv::Point2d(0, 1e6), cv::Point2d(0, -1e6),
                                     cv::Point2d(37, -12)}) {
            t = t.panned(by);
            const cv::Point2d tl = t.to_view({0, 0});
            const cv::Point2d br = t.to_view(cv::Point2d(f.page.width, f.page.height));
            // No blank beside the page wider than the fit's margin on that side.
            EXPECT_LE(tl.x, fit.origin().x + 1e-9);
            EXPECT_GE(br.x, f.view.width - fit.origin().x - 1 - 1e-9);
            EXPECT_LE(tl.y, fit.origin().y + 1e-9);
            EXPECT_GE(br.y, f.view.height - fit.origin().y - 1 - 1e-9);
            EXPECT_NEAR(cv::norm(t.to_view(t.to_page(cv::Point2d(33, 44))) - cv::Point2d(33, 44)), 0, 1e-9);
        }
    }
}

TEST(ViewTransform, ANewViewSizeKeepsTheZoomAndTheCentre) {
    const ViewTransform fit({7000, 9898}, {1160, 620});
    EXPECT_EQ(fit.resized({1160, 450}).origin(), ViewTransform({7000, 9898}, {1160, 450}).origin());
    EXPECT_TRUE(fit.resized({1160, 450}).at_fit());
    // Eight times the fit is about 0.5, below the limit of 2, so the zoom is taken in full.
    const ViewTransform zoomed = fit.zoomed(8, {580, 310}, 2.0);
    const ViewTransform smaller = zoomed.resized({1160, 450});
    EXPECT_NEAR(smaller.scale(), zoomed.scale(), 1e-12);
    EXPECT_NEAR(cv::norm(smaller.to_page(cv::Point2d(580, 225)) - zoomed.to_page(cv::Point2d(580, 310))), 0, 1e-6);
}

}  // namespace
}  // namespace quadlift
