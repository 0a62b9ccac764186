// What a frame filled edge to edge is made of: the areas that are picture
// rather than paper, and the four-sided pieces they make.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "find/candidates.h"
#include "find/dark_areas.h"

namespace quadlift {
namespace {

TEST(DarkAreas, PicturesAreTheirsAndPaperInAShadowIsNot) {
    // Cream paper (darkest channel 226, brightest 244) with one patch in
    // the middle; the table gives the patch's darkest and brightest channel.
    struct Patch { const char* what; uchar darkest, brightest; bool picture; };
    for (const Patch& patch : {Patch{"a photograph's dark grey", 90, 96, true},
                               Patch{"a saturated sky", 150, 235, true},
                               Patch{"a pale sky lifted by a glare", 180, 220, true},
                               Patch{"the paper in a soft shadow", 185, 200, false},
                               Patch{"the paper in a glare", 240, 255, false}}) {
        SCOPED_TRACE(patch.what);
        cv::Mat darkest(600, 800, CV_8UC1, cv::Scalar(226)), brightest(600, 800, CV_8UC1, cv::Scalar(244));
        const cv::Rect middle(250, 200, 300, 200);
        darkest(middle).setTo(patch.darkest);
        brightest(middle).setTo(patch.brightest);
        const cv::Mat picture = dark_areas(darkest, brightest);
        EXPECT_EQ(cv::countNonZero(picture(middle)) > 0.9 * middle.area(), patch.picture);
        EXPECT_EQ(cv::countNonZero(picture(cv::Rect(20, 20, 150, 150))), 0) << "the paper around it";
    }
}

TEST(FilledQuads, AFillWithACornerLostToAGlareKeepsThatCorner) {
    // A filled frame whose top-right corner the glare took, as far as a
    // fifth of its width along the top and a sixth of its height down.
    cv::Mat ink = cv::Mat::zeros(900, 1200, CV_8UC1);
    const std::vector<cv::Point> lost_corner{{200, 150}, {840, 150}, {1000, 250}, {1000, 750}, {200, 750}};
    cv::fillPoly(ink, std::vector<std::vector<cv::Point>>{lost_corner}, 255);
    const std::vector<Quad> found = filled_quads(ink, 60);
    ASSERT_EQ(found.size(), 1u);
    const Quad expected{cv::Point2f(200, 150), {1000, 150}, {1000, 750}, {200, 750}};
    for (int k = 0; k < 4; ++k) EXPECT_LT(cv::norm(found[0][k] - expected[k]), 4) << "corner " << k;
    // A piece cut square across a corner by a picture's own edge is no
    // frame's lost corner when the cut is long beside the sides it joins.
    cv::Mat wedge = cv::Mat::zeros(900, 1200, CV_8UC1);
    const std::vector<cv::Point> cut{{200, 150}, {500, 150}, {1000, 500}, {1000, 750}, {200, 750}};
    cv::fillPoly(wedge, std::vector<std::vector<cv::Point>>{cut}, 255);
    for (const Quad& q : filled_quads(wedge, 60))
        for (const cv::Point2f& p : q) EXPECT_GT(cv::norm(p - cv::Point2f(1000, 150)), 100);
}

}  // namespace
}  // namespace quadlift
