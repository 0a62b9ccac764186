// The photographed sheet's corners from its outline, and the view square on
// to it that the finder works in.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "find/sheet_view.h"

namespace quadlift {
namespace {

const cv::Size picture(1200, 1600);

// The outline as the sheet finder gives it: a hull with extra points along
// the sides where the paper's edge wavers by a pixel.
std::vector<cv::Point> hull_of(const std::vector<cv::Point2f>& corners) {
    std::vector<cv::Point> points;
    for (size_t k = 0; k < corners.size(); ++k) {
        const cv::Point2f a = corners[k], b = corners[(k + 1) % corners.size()];
        for (int i = 0; i < 10; ++i) {
            const cv::Point2f p = a + (b - a) * (i / 10.0f);
            points.emplace_back(cvRound(p.x) + i % 2, cvRound(p.y));
        }
    }
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    return hull;
}

TEST(SheetCorners, AQuadrilateralSheetAndWhatIsNone) {
    // Leaning away, turned a little, clicked in no particular order.
    const std::vector<cv::Point2f> sheet{{330, 210}, {890, 240}, {1010, 1400}, {170, 1360}};
    const auto corners = sheet_corners(hull_of({sheet[2], sheet[0], sheet[3], sheet[1]}), picture);
    ASSERT_TRUE(corners);
    for (int k = 0; k < 4; ++k) EXPECT_LE(cv::norm((*corners)[k] - sheet[k]), 3.0) << "corner " << k;

    struct Case {
        const char* what;
        std::vector<cv::Point2f> outline;
    };
    for (const Case& c : {
             Case{"running off the picture's foot", {{330, 210}, {890, 240}, {1010, 1599}, {170, 1599}}},
             Case{"a corner outside the picture", {{330, 210}, {890, 240}, {1250, 1400}, {170, 1360}}},
             Case{"a round plate", {{600, 200}, {880, 320}, {1000, 600}, {880, 880}, {600, 1000}, {320, 880},
                                    {200, 600}, {320, 320}}},
             Case{"a sheet with a corner folded back",
                  {{330, 210}, {890, 240}, {1010, 1150}, {800, 1390}, {170, 1360}}},
             Case{"nothing", {}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(sheet_corners(c.outline.empty() ? std::vector<cv::Point>{} : hull_of(c.outline), picture));
    }
}

TEST(UprightSheet, TheSheetBecomesARectangleAndComesBack) {
    const Quad sheet{cv::Point2f(330, 210), {890, 240}, {1010, 1400}, {170, 1360}};
    const auto up = upright_sheet(picture, sheet);
    ASSERT_TRUE(up);
    Quad square;
    for (int k = 0; k < 4; ++k) square[k] = apply(up->forward, sheet[k]);
    EXPECT_NEAR(square[0].y, square[1].y, 0.01);
    EXPECT_NEAR(square[3].y, square[2].y, 0.01);
    EXPECT_NEAR(square[0].x, square[3].x, 0.01);
    EXPECT_NEAR(square[1].x, square[2].x, 0.01);
    // About the sheet's own size, on an upright page the picture's size.
    EXPECT_NEAR(square[1].x - square[0].x, (560.8 + 841.0) / 2, 0.5);
    EXPECT_EQ(up->size, picture);
    for (const cv::Point2f p : square)
        EXPECT_TRUE(cv::Rect2f(0, 0, float(up->size.width), float(up->size.height)).contains(p)) << p;
    for (const cv::Point2f p : {cv::Point2f(0, 0), {1199, 0}, {1199, 1599}, {0, 1599}, {600, 800}})
        EXPECT_LE(cv::norm(apply(up->back, apply(up->forward, p)) - p), 0.01) << p;
    // A sheet that fills the picture's width keeps a margin round it.
    const auto wide = upright_sheet(picture, {cv::Point2f(20, 300), {1180, 300}, {1180, 1300}, {20, 1300}});
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->size.width, picture.width);
    EXPECT_GT(apply(wide->forward, {20, 300}).x, 10);
}

}  // namespace
}  // namespace quadlift
