/*
 * Checks the overview picture of a page, on which panels are outlined and numbered at a fixed
 * height of 1600 pixels. The tests draw panels at known places, scale those places to the sheet
 * and classify single pixels there by colour: green for a sure outline, dashed orange for an
 * unsure one, red for the number.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "export/review_sheet.h"
#include "support/pages.h"

namespace quadlift {
namespace {

// Channels are in blue, green, red order. The thresholds leave room for smoothed edges, so a pixel
// need not have the exact drawing colour.
bool is_green(cv::Vec3b p) { return p[1] > 150 && p[0] < 80 && p[2] < 80; }
bool is_red(cv::Vec3b p) { return p[2] > 150 && p[0] < 100 && p[1] < 100; }

TEST(ReviewSheet, OutlinesAndFileNumbersOnThePageAt1600PixelsHigh) {
    for (const cv::Size page_size : {cv::Size(2100, 3200), cv::Size(500, 800)}) {
        SCOPED_TRACE(page_size);
        const cv::Mat page = testing::flat_page(page_size.width, page_size.height);
        // The first page is halved and the second doubled, so both directions of scaling are
        // covered. The panel's left edge, for example, lands at 210 * 0.5 = 105 and at 50 * 2 =
        // 100.
        const double s = 1600.0 / page_size.height;
        const int x0 = page_size.width / 10, y0 = page_size.height / 10;
        const int x1 = page_size.width / 2, y1 = page_size.height / 2;
        // Clicked in any order: the label still goes to the top-left corner.
        const Panels panels{Panel{{cv::Point(x1, y1), cv::Point(x0, y1), cv::Point(x0, y0), cv::Point(x1, y0)}}};

        const cv::Mat sheet = review_sheet(page, panels, {"013"});

        EXPECT_EQ(sheet.rows, 1600);
        EXPECT_NEAR(sheet.cols, page_size.width * s, 1.0);
        // The sheet must be a separate picture: drawing on the caller's page would show here.
        EXPECT_TRUE(testing::same_bytes(page, testing::flat_page(page_size.width, page_size.height)));
        EXPECT_TRUE(is_green(sheet.at<cv::Vec3b>(cvRound((y0 + y1) / 2 * s), cvRound(x0 * s))));
        EXPECT_TRUE(is_green(sheet.at<cv::Vec3b>(cvRound(y1 * s), cvRound((x0 + x1) / 2 * s))));
        EXPECT_TRUE(is_green(sheet.at<cv::Vec3b>(cvRound((y0 + y1) / 2 * s), cvRound(x1 * s))));

        // The area is measured in sheet pixels, the same for both pages, so a number that shrank
        // with the page would leave too little red in it.
        const cv::Rect label_area(cvRound(x0 * s), cvRound(y0 * s), 90, 45);
        int red = 0;
        for (int y = label_area.y; y < label_area.br().y; ++y)
            for (int x = label_area.x; x < label_area.br().x; ++x) red += is_red(sheet.at<cv::Vec3b>(y, x));
        EXPECT_GT(red, 150) << "the number is drawn large enough to read";
        // Starting 10 pixels beyond the corner keeps the outline's own thickness out of the patch.
        // Viewing it as one channel is needed because countNonZero takes no colour images.
        const cv::Mat outside = sheet(cv::Rect(cvRound(x1 * s) + 10, cvRound(y1 * s) + 10, 50, 50));
        EXPECT_EQ(cv::countNonZero(outside.reshape(1) != 255), 0) << "nothing drawn outside the panel";
    }
}

// Needs red above 200 where is_green needs it below 80, so no pixel can count as both.
bool is_orange(cv::Vec3b p) { return p[2] > 200 && p[1] > 90 && p[1] < 190 && p[0] < 60; }

TEST(ReviewSheet, AnOutlineTheFinderIsUnsureOfIsDashedInOrange) {
    // At 1600 high the page is not scaled, so page and sheet coordinates are the same.
    const cv::Mat page = testing::flat_page(1000, 1600);
    Panels panels{Panel{{cv::Point(100, 100), cv::Point(450, 100), cv::Point(450, 700), cv::Point(100, 700)}},
                  Panel{{cv::Point(550, 100), cv::Point(900, 100), cv::Point(900, 700), cv::Point(550, 700)}}};
    panels[1].unsure = true;

    const cv::Mat sheet = review_sheet(page, panels, {"001", "002"});

    // Along the bottom sides, away from the labels: the sure one solid green,
    // the unsure one orange dashes with gaps of page between them.
    int solid = 0, dashes = 0, orange = 0;
    // Starting from false lets a dash that already covers the first pixel count as one.
    bool before = false;
    for (int x = 580; x < 880; ++x) {
        // The panels lie 450 pixels apart, so one loop reads both bottom sides, at x 130 to 429
        // and 580 to 879.
        solid += is_green(sheet.at<cv::Vec3b>(700, x - 450));
        const bool here = is_orange(sheet.at<cv::Vec3b>(700, x));
        dashes += here && !before;
        orange += here;
        before = here;
        // Also holds in the gaps, which shows that no solid green line runs beneath the dashes.
        EXPECT_FALSE(is_green(sheet.at<cv::Vec3b>(700, x)));
    }
    EXPECT_EQ(solid, 300);
    // A dash and its gap take 30 pixels, so 300 pixels hold about 10 dashes and 180 orange pixels;
    // the bounds allow for where the pattern starts and for smoothed ends, yet exclude a solid
    // line of 300.
    EXPECT_GE(dashes, 8) << "dashes of 18 pixels with gaps of 12";
    EXPECT_GT(orange, 150);
    EXPECT_LT(orange, 260);
}

}  // namespace
}  // namespace quadlift
