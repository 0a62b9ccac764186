/*
 * Draws outlines, numbers and corner marks on blank pages and probes single pixels or small areas
 * for the expected colours. Small helpers read a pixel, search an area, and count the runs of a
 * colour along a row, which is how dashes are told from a solid line. The last tests cover line
 * widths on reduced pages: first the numbers that MarkScale gives, then a large page that is
 * marked, fitted to a view and searched for gaps.
 */
#include <gtest/gtest.h>

#include "support/pages.h"
#include "view/fit.h"
#include "view/marks.h"
#include "view/overlays.h"

namespace quadlift {
namespace {

cv::Vec3b colour_at(const cv::Mat& image, cv::Point p) { return image.at<cv::Vec3b>(p); }
// OpenCV keeps channels in the order blue, green, red, so red is (0, 0, 255).
const cv::Vec3b green(0, 255, 0), red(0, 0, 255), blue(255, 0, 0), white(255, 255, 255);

bool any_of_colour_near(const cv::Mat& image, cv::Rect area, cv::Vec3b colour) {
    // Clipping to the image keeps the loop in bounds when an area reaches past an edge. The match
    // is exact, so a blended pixel at a mark's rim does not count.
    const cv::Mat roi = image(area & cv::Rect({}, image.size()));
    for (int y = 0; y < roi.rows; ++y)
        for (int x = 0; x < roi.cols; ++x)
            if (roi.at<cv::Vec3b>(y, x) == colour) return true;
    return false;
}

const Panels two_panels{{{{{50, 50}, {350, 50}, {350, 250}, {50, 250}}}},
                        {{{{400, 300}, {700, 300}, {700, 550}, {400, 550}}}}};

TEST(PanelOutlines, DrawOutlineAndNumberWhereTheStyleSays) {
    cv::Mat canvas = testing::flat_page(800, 600);
    draw_panel_outlines(canvas, two_panels, added_look);
    EXPECT_EQ(colour_at(canvas, {200, 50}), green) << "top edge";
    EXPECT_EQ(colour_at(canvas, {200, 51}), green) << "thickness 2";
    EXPECT_EQ(colour_at(canvas, {200, 54}), white) << "no thicker than 2";
    EXPECT_EQ(colour_at(canvas, {700, 400}), green) << "second panel's right edge";
    EXPECT_EQ(colour_at(canvas, {200, 150}), white) << "inside stays untouched";
    // Label origin is the first corner + (10, 40): the text sits above that baseline.
    EXPECT_TRUE(any_of_colour_near(canvas, {60, 0, 200, 91}, red)) << "number 1 right of and above (60, 90)";
    EXPECT_FALSE(any_of_colour_near(canvas, {40, 95, 20, 20}, red)) << "nothing below the baseline's left";
    EXPECT_TRUE(any_of_colour_near(canvas, {410, 290, 100, 50}, red)) << "number 2";
}

TEST(PanelOutlines, HighlightDrawsChosenPanelThickAndRed) {
    cv::Mat canvas = testing::flat_page(800, 600);
    // The look can also be a function of the panel's index, asked here to highlight index 1 alone.
    // A width of 8 reaches rows 297 and 303 around the edge at 300, while a width of 4 around row
    // 50 covers 52 but not 55.
    draw_panel_outlines(canvas, two_panels, [](std::size_t i) { return highlight_look(i == 1); });
    EXPECT_EQ(colour_at(canvas, {200, 52}), green) << "others: green, 4";
    EXPECT_EQ(colour_at(canvas, {200, 55}), white);
    EXPECT_EQ(colour_at(canvas, {550, 303}), red) << "chosen: red, 8";
    EXPECT_EQ(colour_at(canvas, {550, 297}), red);
    EXPECT_TRUE(any_of_colour_near(canvas, {60, 10, 200, 80}, green)) << "label in the outline's colour";
}

// Along a row of a drawing, within a few pixels above or below it: which
// columns show the colour, as runs of columns that do.
int runs_along_row(const cv::Mat& image, int row, int from, int to, bool (*shows)(cv::Vec3b), int* columns = nullptr) {
    int runs = 0, seen = 0;
    bool before = false;
    for (int x = from; x < to; ++x) {
        bool here = false;
        // Seven rows are read without clipping, so the row must lie at least three pixels inside
        // the image.
        for (int y = row - 3; y <= row + 3; ++y) here = here || shows(image.at<cv::Vec3b>(y, x));
        // A run is counted at its first column only. Columns that show yes, yes, no, yes give two
        // runs and three columns seen.
        runs += here && !before;
        seen += here;
        before = here;
    }
    if (columns) *columns = seen;
    return runs;
}

// The two colour tests cannot both hold: orange needs a green channel below 190, green one above
// 200. The margins leave room for antialiased pixels.
bool is_orange(cv::Vec3b p) { return p[2] > 200 && p[1] > 90 && p[1] < 190 && p[0] < 60; }
bool is_green(cv::Vec3b p) { return p[1] > 200 && p[0] < 100 && p[2] < 100; }

TEST(PanelOutlines, AnUnsureOutlineIsDashedInOrangeAtPageAndPictureResolution) {
    Panels panels = two_panels;
    panels[1].unsure = true;
    const Marks marks{{outlines_in(panels, added_look)}, {}};
    const std::pair<const char*, std::function<void(cv::Mat&)>> drawings[] = {
        {"page resolution", [&](cv::Mat& canvas) { draw_marks_on_page(canvas, marks, MarkScale{1.0}); }},
        {"picture resolution", [&](cv::Mat& canvas) { draw_marks_in_picture(canvas, marks, PictureFrame{}); }},
    };
    for (const auto& [name, draw] : drawings) {
        SCOPED_TRACE(name);
        cv::Mat canvas = testing::flat_page(800, 600);
        draw(canvas);
        // The top sides, past the large numbers that cross them.
        int orange = 0;
        // Columns 580 to 689 of the second panel's top side are 110 in all. Between 56 and 89 of
        // them must be orange, in five runs or more, so a solid line fails on both counts.
        const int dashes = runs_along_row(canvas, 300, 580, 690, is_orange, &orange);
        EXPECT_GE(dashes, 5) << "dashes with gaps between them";
        EXPECT_GT(orange, 110 / 2) << "more dash than gap";
        EXPECT_LT(orange, 110 - 20);
        EXPECT_EQ(runs_along_row(canvas, 300, 580, 690, is_green), 0) << "no green under the dashes";
        int green = 0;
        // The first panel is not marked unsure, so its top side must give one run that fills all
        // 110 columns.
        EXPECT_EQ(runs_along_row(canvas, 50, 230, 340, is_green, &green), 1) << "the sure panel stays solid";
        EXPECT_EQ(green, 110);
    }
}

TEST(CornerMarks, DotsNumbersAndJoiningLines) {
    const std::vector<cv::Point> corners{{100, 100}, {300, 100}, {300, 300}};
    for (std::size_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        cv::Mat canvas = testing::flat_page(500, 500);
        // Passes the first n corners, so each round adds one mark to the drawing of the round
        // before.
        draw_corner_marks(canvas, {corners.begin(), corners.begin() + static_cast<long>(n)});
        EXPECT_EQ(colour_at(canvas, {100, 100 + 7}), red) << "dot of radius 8";
        EXPECT_EQ(colour_at(canvas, {100, 100 - 10}), white);
        // The area starts at x = 112, past the dot that ends near 108, so the dot's own red cannot
        // pass for the number.
        EXPECT_TRUE(any_of_colour_near(canvas, {112, 80, 40, 40}, red)) << "its number at (x+15, y+15)";
        // Comparing two booleans checks both ways: the line must be there from two corners on and
        // absent with one. The closing line likewise needs three.
        EXPECT_EQ(colour_at(canvas, {200, 100}) == blue, n >= 2) << "line from the first to the second";
        EXPECT_EQ(colour_at(canvas, {200, 200}) == blue, n >= 3) << "closing line back to the first";
    }
}

TEST(MarkScale, KeepsMarksVisibleOnReducedPagesAndExactOtherwise) {
    const MarkScale exact{1.0}, enlarged{2.5}, reduced{1.0 / 16};
    EXPECT_EQ(exact.line(2), 2);
    EXPECT_EQ(enlarged.line(2), 2);
    EXPECT_EQ(enlarged.radius(8), 8);
    EXPECT_EQ(reduced.line(2), 24) << "1.5 screen pixels";
    // At 1/16 the smallest width of 1.5 screen pixels is 24 page pixels. If that one floor served
    // for every width, 4 and 8 would both become 24 and the highlight would vanish.
    EXPECT_GT(reduced.line(8), reduced.line(4)) << "a highlighted outline stays thicker";
    EXPECT_EQ(reduced.radius(8), 48) << "3 screen pixels";
}

TEST(MarkScale, OutlineStaysContinuousOnAFittedSevenThousandPixelPage) {
    cv::Mat page = testing::flat_page(7000, 9898);
    const cv::Size view{1160, 620};
    // Fitting 9898 rows into 620 takes a scale of about 0.063. A line of 2 page pixels would then
    // cover about an eighth of a screen pixel, so the scale must be passed on for it to be drawn
    // wider.
    const MarkScale scale{fit_scale(page.size(), view)};
    const Panels panel{{{{{500, 500}, {3500, 700}, {3400, 3000}, {600, 2900}}}}};
    draw_panel_outlines(page, panel, added_look, scale);
    const cv::Mat shown = fit_to_view(page, view);
    const double s = scale.view_scale;
    // Walk the top edge on screen: every column must show a clearly green pixel.
    int gaps = 0;
    // Past the number label, which crosses the edge near the first corner.
    for (int sx = static_cast<int>(800 * s); sx < static_cast<int>(3480 * s); ++sx) {
        // Goes from the screen column back to the page and follows the edge from (500, 500) to
        // (3500, 700). Page column 2000 gives row 500 + 1500 * 200 / 3000 = 600.
        const double ty = 500 + (sx / s - 500) * (200.0 / 3000);
        bool seen = false;
        for (int sy = static_cast<int>(ty * s) - 3; sy <= static_cast<int>(ty * s) + 3; ++sy) {
            const cv::Vec3b p = shown.at<cv::Vec3b>(sy, sx);
            // On white, blue and red fall below 130 only when green covers about half of the
            // pixel, so a faint trace counts as a gap.
            if (p[1] > 200 && p[0] < 130 && p[2] < 130) seen = true;
        }
        if (!seen) ADD_FAILURE() << "gap at screen column " << sx << " near row " << ty * s;
        gaps += !seen;
    }
    EXPECT_EQ(gaps, 0);
}

}  // namespace
}  // namespace quadlift
