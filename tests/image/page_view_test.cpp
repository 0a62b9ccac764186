/*
 * Shows pages through PageView and compares the picture, pixel by pixel, with a reference worked
 * out in the test. Reduced views are held against OpenCV's area average, and enlarged ones against
 * a page that is marked first and resized after. Pages whose colours encode their coordinates tie
 * the zoomed picture and the magnifier to the page pixel that transform().to_page gives for the
 * same pointer. One test works on PagePyramid directly and follows which memory its reduced levels
 * are made in.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/pages.h"
#include "view/fit.h"
#include "view/page_view.h"

namespace quadlift {
namespace {

const Panels one_panel{{{{{400, 300}, {1500, 320}, {1480, 1100}, {420, 1080}}}}};

// A page whose pixels tell where they are: blue = x / 4, green = y / 4.
cv::Mat position_page(int width, int height) {
    // A byte holds x / 4 up to a width of 1024, after which blue wraps to 0. Tests that compare a
    // pixel with its neighbours need a narrower page, while exact comparisons can go beyond.
    cv::Mat page(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) page.at<cv::Vec3b>(y, x) = cv::Vec3b(x / 4, y / 4, 128);
    return page;
}

cv::Mat picture_of(const cv::Mat& page, cv::Size view, Marks marks = {}) {
    PageView shown;
    shown.show(page, std::move(marks));
    shown.set_view(view, 1.0);
    return shown.picture();
}

// The thresholds are looser than pure colour because marks in the picture are antialiased and
// blend with the page.
bool is_red(cv::Vec3b p) { return p[2] > 180 && p[1] < 100 && p[0] < 100; }
bool is_green(cv::Vec3b p) { return p[1] > 180 && p[2] < 100 && p[0] < 100; }

TEST(PageView, ReducedViewIsTheAreaAveragedPageWithTheMarksOnTop) {
    const cv::Mat page = testing::gradient_page(2000, 1400);
    const cv::Size view{500, 400};
    // The page fits at 0.25, since 2000 x 1400 becomes 500 x 350, and the panel's first corner
    // lands at (100, 75).
    const cv::Mat shown = picture_of(page, view, {{outlines_in(one_panel, added_look)}, {}});
    cv::Mat averaged;
    cv::resize(page, averaged, fitted_size(page.size(), view), 0, 0, cv::INTER_AREA);
    ASSERT_EQ(shown.size(), averaged.size());
    const double s = fit_scale(page.size(), view);
    // Away from the outline and its number the view is the averaged page.
    cv::Mat marks_area(shown.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> outline;
    for (const cv::Point& p : one_panel[0].box) outline.push_back(cv::Point(int(p.x * s), int(p.y * s)));
    // The mask is wider than the drawn outline, so blended pixels at its rim are left out of the
    // comparison too.
    cv::polylines(marks_area, outline, true, 255, 8);
    cv::rectangle(marks_area, cv::Rect(outline[0].x - 5, outline[0].y - 45, 60, 60), 255, cv::FILLED);  // the number
    cv::Mat difference;
    cv::absdiff(shown, averaged, difference);
    // NORM_INF takes the largest difference of the three channels. Up to 2 levels are allowed for
    // rounding.
    int off = 0;
    for (int y = 0; y < shown.rows; ++y)
        for (int x = 0; x < shown.cols; ++x)
            if (!marks_area.at<uchar>(y, x) && cv::norm(difference.at<cv::Vec3b>(y, x), cv::NORM_INF) > 2) ++off;
    EXPECT_EQ(off, 0) << "pixels off the area-averaged page, outside the marks";
    // The outline is drawn along every edge, antialiased but solid in its middle.
    for (int k = 0; k < 4; ++k) {
        // The modulo joins the last corner to the first, so the closing edge is checked like the
        // others.
        const cv::Point2d a = cv::Point2d(one_panel[0].box[k]) * s, b = cv::Point2d(one_panel[0].box[(k + 1) % 4]) * s;
        // Samples keep away from the corners, where edges meet and the number crosses the outline.
        // The 3 x 3 search allows for the rounding of p to whole pixels.
        for (double t = 0.3; t < 0.8; t += 0.1) {
            const cv::Point2d p = a + (b - a) * t;
            bool green = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) green |= is_green(shown.at<cv::Vec3b>(int(p.y) + dy, int(p.x) + dx));
            EXPECT_TRUE(green) << "edge " << k << " at " << t;
        }
    }
}

// After "Apply" the view shows a new page of the same size: its reduced levels
// are made in the old levels' memory, but never in memory that another holder
// of an old level still reads.
TEST(PagePyramid, ANewPageOfTheSameSizeIsReducedInTheOldLevelsMemory) {
    const cv::Mat first = testing::gradient_page(2000, 1400);
    cv::Mat second;
    // Inverting changes every byte of the page, as no whole v equals 255 - v, so leftovers of the
    // first page can be told from the second.
    cv::bitwise_not(first, second);
    PagePyramid pyramid;
    pyramid.set(first);
    const cv::Mat held = pyramid.level_for(0.25, nullptr);  // level 2, with a second holder
    const cv::Mat held_pixels = held.clone();
    // Only the address is kept. A cv::Mat here would be a second holder, and level 1 could then
    // not be reused, which is checked below.
    const uchar* level1_memory = pyramid.level_for(0.5, nullptr).data;

    pyramid.set(second);
    int level = 0;
    const cv::Mat reduced = pyramid.level_for(0.25, &level);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(pyramid.level_for(0.5, nullptr).data, level1_memory);
    EXPECT_TRUE(testing::same_bytes(held, held_pixels)) << "a level still held elsewhere was written over";
    // A pyramid that has seen only the second page gives the reference, with no earlier levels to
    // leak in.
    PagePyramid fresh;
    fresh.set(second);
    EXPECT_TRUE(testing::same_bytes(reduced, fresh.level_for(0.25, nullptr))) << "the old page shows through";

    // The clone gives the 1800 columns memory of their own, where colRange alone would be a view
    // into the second page. Half of 1800 x 1400 is the 900 x 700 expected below.
    const cv::Mat narrower = second.colRange(0, 1800).clone();
    pyramid.set(narrower);
    EXPECT_EQ(pyramid.level_for(0.5, nullptr).size(), cv::Size(900, 700)) << "a page of another size starts afresh";
}

TEST(PageView, ThinLinesAndSmallPrintSurviveTheReduction) {
    cv::Mat page = testing::flat_page(5000, 3000);
    cv::line(page, {200, 1000}, {4800, 1000}, cv::Scalar(0, 0, 0), 1);  // a one-pixel pencil line
    const cv::Rect print(250, 1450, 1500, 200);  // with room for the descenders
    cv::putText(page, "Scene 12  Page 3/18", {300, 1580}, cv::FONT_HERSHEY_SIMPLEX, 2.5, cv::Scalar(0, 0, 0), 3);
    // The view shrinks the page to 0.062, so about 16 page rows meet in one view row. Picking
    // single pixels at that step would drop most of a one-pixel line.
    const cv::Size view{310, 186};
    const double s = fit_scale(page.size(), view);
    ASSERT_LT(s, 1.0 / 15);
    const cv::Mat shown = picture_of(page, view);
    int gaps = 0;
    for (int x = int(300 * s); x < int(4700 * s); ++x) {
        int darkest = 255;
        for (int y = int(1000 * s) - 2; y <= int(1000 * s) + 2; ++y) darkest = std::min<int>(darkest, shown.at<cv::Vec3b>(y, x)[0]);
        // Averaged into one view row, the black line leaves a grey near 255 * (1 - 0.062) = 239. A
        // column whose darkest pixel is above 245 has lost it.
        gaps += darkest > 245;
    }
    EXPECT_EQ(gaps, 0) << "the line shows in every column of the view";
    // Averaging keeps the amount of ink: the print's darkness, summed, is the page's times s * s.
    auto ink = [](const cv::Mat& m) { return cv::sum(cv::Scalar::all(255) - cv::sum(m) / double(m.total()))[0] * m.total(); };
    const cv::Rect in_view(int(print.x * s), int(print.y * s), int(std::ceil(print.width * s)) + 1, int(std::ceil(print.height * s)) + 1);
    EXPECT_NEAR(ink(shown(in_view)), ink(page(print)) * s * s, 0.15 * ink(page(print)) * s * s);
}

TEST(PageView, NumbersAreAtLeastTwelvePixelsTall) {
    const cv::Mat page = testing::flat_page(7000, 5000);
    const Panels panel{{{{{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 3000}}}}};
    for (const PanelLook& look : {added_look, deleted_look}) {
        const cv::Mat shown = picture_of(page, {350, 250}, {{outlines_in(panel, look)}, {}});
        // These starting values make a picture without red fail: with 250 rows, bottom - top + 1
        // comes to -250.
        int top = shown.rows, bottom = -1;
        for (int y = 0; y < shown.rows; ++y)
            for (int x = 0; x < shown.cols; ++x)
                if (is_red(shown.at<cv::Vec3b>(y, x))) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom - top + 1, 12) << "label font " << look.label_style.font_scale;
    }
    std::vector<cv::Point> corner{{4000, 2000}};
    const cv::Mat shown = picture_of(page, {350, 250}, {{}, corner});
    // The corner lies at view column 4000 * 0.05 = 200, so the search starts at 204 and leaves out
    // the dot's centre.
    int top = shown.rows, bottom = -1;
    for (int y = 0; y < shown.rows; ++y)
        for (int x = int(4000 * 0.05) + 4; x < shown.cols; ++x)  // right of the dot: its number
            if (is_red(shown.at<cv::Vec3b>(y, x))) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(bottom - top + 1, 12) << "corner number";
}

TEST(PageView, EnlargedPageIsDrawnAtPageResolutionThenFitted) {
    const cv::Mat page = testing::gradient_page(300, 200);
    const Panels panel{{{{{30, 20}, {200, 25}, {210, 150}, {25, 140}}}}};
    const std::vector<cv::Point> corners{{50, 50}, {100, 60}};
    const cv::Size view{700, 500};
    const double s = fit_scale(page.size(), view);
    const Marks marks{{outlines_in(panel, added_look)}, corners};
    // Drawing on a clone leaves the page clean for picture_of, which has to add the same marks by
    // itself.
    cv::Mat literal = page.clone();
    // Later marks cover earlier ones, so outlines before corners is part of what the byte
    // comparison fixes.
    draw_panel_outlines(literal, panel, added_look, MarkScale{s});
    draw_corner_marks(literal, corners, MarkScale{s});
    cv::Mat expected;
    // With no method named, cv::resize interpolates linearly. The marks are enlarged together with
    // the page, so they are not redrawn sharp at view size.
    cv::resize(literal, expected, fitted_size(page.size(), view));
    EXPECT_TRUE(testing::same_bytes(picture_of(page, view, marks), expected));
}

TEST(PageView, ZoomedPictureShowsThePagePixelAClickWouldRecord) {
    const cv::Mat page = position_page(1000, 800);
    PageView shown;
    shown.show(page, {});
    shown.set_view({250, 200}, 1.0);
    const cv::Point2d pointers[] = {{125, 100}, {40, 30}, {230, 180}};
    // The scale starts at 0.25 and grows by 1.25 a step. Nine steps give about 1.86 and the tenth
    // would pass 2, so the last steps run at the limit. The changing pointers also move the
    // picture's position between steps.
    for (int step = 0; step < 12; ++step) {
        shown.zoom(1.25, pointers[step % 3]);
        const cv::Mat picture = shown.picture();
        ASSERT_EQ(picture.size(), cv::Size(250, 200));
        for (const cv::Point v : {cv::Point(10, 10), cv::Point(125, 100), cv::Point(240, 190)}) {
            const cv::Point p = shown.transform().to_page(v);
            const cv::Vec3b expected = page.at<cv::Vec3b>(p), got = picture.at<cv::Vec3b>(v);
            // Averaged or interpolated from neighbours: within a view pixel's reach.
            const double reach = (1.0 / shown.transform().scale()) / 4 + 1.5;
            SCOPED_TRACE(::testing::Message() << "step " << step << " at " << v);
            EXPECT_LE(std::abs(int(got[0]) - int(expected[0])), reach);
            EXPECT_LE(std::abs(int(got[1]) - int(expected[1])), reach);
        }
    }
    EXPECT_NEAR(shown.transform().scale(), 2.0, 1e-9) << "stops at 2 device pixels per page pixel";
}

TEST(PageView, MagnifierIsTheCropAroundThePointerWithACrosshair) {
    const cv::Mat page = position_page(1200, 900);
    PageView shown;
    shown.show(page, {});
    shown.set_view({300, 225}, 1.0);
    // The second and third pointers are near opposite corners of the page. Around (3, 4), near
    // page pixel (12, 16), an offset of -20 already falls off the page and must show white.
    for (const cv::Point pointer : {cv::Point(150, 110), cv::Point(3, 4), cv::Point(299, 224)}) {
        SCOPED_TRACE(pointer);
        const cv::Point p = shown.transform().to_page(pointer);
        const cv::Mat loupe = shown.magnifier(pointer, 180);
        ASSERT_EQ(loupe.size(), cv::Size(180, 180));
        const double m = 1.0;  // 4 x 0.25 device pixels per page pixel
        // Find the crosshair's cell: the pixel under the pointer sits at the centre.
        const cv::Point centre(90, 90);
        const cv::Vec3b white(255, 255, 255);
        for (int dy = -20; dy <= 20; dy += 5)
            for (int dx = -20; dx <= 20; dx += 5) {
                if (dx == 0 || dy == 0) continue;  // the crosshair's lines
                const cv::Point q = p + cv::Point(dx, dy);
                const cv::Vec3b got = loupe.at<cv::Vec3b>(centre + cv::Point(int(dx * m), int(dy * m)));
                // contains leaves out the right and bottom bounds, so column 1200 and row 900
                // count as off the page.
                if (cv::Rect({}, page.size()).contains(q))
                    EXPECT_EQ(got, page.at<cv::Vec3b>(q)) << dx << "," << dy;
                else
                    EXPECT_EQ(got, white) << "off the page";
            }
        EXPECT_EQ(loupe.at<cv::Vec3b>(centre), page.at<cv::Vec3b>(p)) << "the recorded pixel itself";
        // The crosshair runs around the centre pixel instead of over it, so the pixel being picked
        // stays visible.
        EXPECT_EQ(loupe.at<cv::Vec3b>(centre + cv::Point(-1, -1)), cv::Vec3b(255, 0, 255)) << "crosshair around it";
    }
}

TEST(PageView, MagnifierCentreIsTheRecordedPixelAtAnyEnlargement) {
    // Every pixel a distinct colour: blue and green the position's low bits, red the rest.
    cv::Mat page(900, 1200, CV_8UC3);
    // Red holds the high parts, at most 4 * 16 + 3 = 67 here. Position (700, 300) becomes blue
    // 188, green 44, red 33, and 33 / 16 = 2 and 33 % 16 = 1 lead back to 188 + 512 and 44 + 256.
    for (int y = 0; y < page.rows; ++y)
        for (int x = 0; x < page.cols; ++x) page.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, y % 256, (x / 256) * 16 + y / 256);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        PageView shown;
        shown.show(page, {});
        shown.set_view({300, 225}, ratio);
        // Zooming takes the scale off 0.25, so page pixels no longer fill whole numbers of loupe
        // pixels and rounding errors can show.
        shown.zoom(1.25, {150, 110});
        for (int x = 5; x < 300; x += 13) {
            const cv::Point at(x, 100);
            const cv::Point p = shown.transform().to_page(at);
            const cv::Mat loupe = shown.magnifier(at, 180);
            // The centre comes from the loupe's own size, so the check does not assume how that
            // size depends on the ratio.
            const cv::Vec3b c = loupe.at<cv::Vec3b>(loupe.rows / 2, loupe.cols / 2);
            // Blending with a neighbour would generally decode to a different position, so the
            // centre has to be an unmixed page pixel.
            EXPECT_EQ(cv::Point(c[0] + 256 * (c[2] / 16), c[1] + 256 * (c[2] % 16)), p) << "ratio " << ratio << " at " << x;
        }
    }
}

}  // namespace
}  // namespace quadlift
