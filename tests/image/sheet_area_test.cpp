// Telling the photographed sheet from what it lies on: pale squares of a
// floor or a cloth as bright as the paper, two sheets side by side, a scan.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "find/reduced_page.h"
#include "find/sheet_area.h"
#include "find/sheet_view.h"
#include "find/stroke_map.h"

namespace quadlift {
namespace {

const cv::Size picture(1200, 1600);

// A cream sheet with six ruled frames and a little drawing in each.
void lay_sheet(cv::Mat& photo, const std::vector<cv::Point>& corners) {
    cv::fillConvexPoly(photo, corners, cv::Scalar(222, 236, 242), cv::LINE_AA);
    const cv::Point2f a(corners[0]), b(corners[1]), c(corners[2]), d(corners[3]);
    auto at = [&](float u, float v) {
        const cv::Point2f p = a + (b - a) * u + (d - a) * v + (c - b - d + a) * (u * v);
        return cv::Point(cvRound(p.x), cvRound(p.y));
    };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const float u0 = 0.08f + 0.44f * float(col), v0 = 0.08f + 0.3f * float(row);
            const std::vector<cv::Point> frame{at(u0, v0), at(u0 + 0.4f, v0), at(u0 + 0.4f, v0 + 0.26f),
                                               at(u0, v0 + 0.26f)};
            cv::polylines(photo, frame, true, cv::Scalar(40, 40, 40), 3, cv::LINE_AA);
            cv::line(photo, at(u0 + 0.05f, v0 + 0.2f), at(u0 + 0.3f, v0 + 0.08f), cv::Scalar(70, 70, 70), 2);
        }
}

// Squares `size` wide, turned a little: grey grout between pale lilac tiles,
// or a gingham whose plain squares are white.
cv::Mat squares(int size, bool gingham) {
    cv::Mat floor(picture, CV_8UC3);
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (int y = 0; y < floor.rows; ++y)
        for (int x = 0; x < floor.cols; ++x) {
            const double u = (x * c + y * s) / size + 50, v = (y * c - x * s) / size + 50;
            cv::Vec3b& p = floor.at<cv::Vec3b>(y, x);
            if (gingham) {
                const int bands = (int(u) & 1) + (int(v) & 1);
                p = bands == 0 ? cv::Vec3b(245, 245, 245) : bands == 1 ? cv::Vec3b(150, 150, 235) : cv::Vec3b(40, 40, 200);
            } else {
                const double fu = u - std::floor(u), fv = v - std::floor(v);
                const bool grout = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv)) * size < 3;
                p = grout ? cv::Vec3b(130, 130, 130) : cv::Vec3b(226, 208, 222);
            }
        }
    return floor;
}

std::vector<cv::Point> outline_of(const cv::Mat& photo) {
    const ReducedPage reduced = reduce_page(photo);
    const StrokeMap map = stroke_map(reduced.grey);
    return sheet_outline(reduced.grey, reduced.light, map.paper, map.strokes);
}

TEST(SheetOutline, TheSheetOnPaleSquaresIsItsFourCorners) {
    const std::vector<cv::Point> sheet{{260, 230}, {950, 290}, {900, 1380}, {190, 1320}};
    for (const bool gingham : {false, true}) {
        SCOPED_TRACE(gingham ? "a gingham cloth" : "a pale tiled floor");
        cv::Mat photo = squares(gingham ? 70 : 190, gingham);
        lay_sheet(photo, sheet);
        const ReducedPage reduced = reduce_page(photo);
        const auto corners = sheet_corners(outline_of(photo), reduced.grey.size());
        ASSERT_TRUE(corners);
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(cv::norm(to_page((*corners)[k], reduced.scale) - cv::Point2f(sheet[k])), 4.0) << "corner " << k;
    }
}

TEST(SheetOutline, TwoSheetsSideBySideAreBothPaper) {
    // On a green mat, with a gap between them and touching: no outline
    // leaves either sheet out (none at all is fair: then nothing is ruled
    // out).
    for (const int gap : {40, 0}) {
        SCOPED_TRACE(gap);
        cv::Mat photo(picture, CV_8UC3, cv::Scalar(60, 110, 50));
        const std::vector<cv::Point> left{{90, 300}, {590, 320}, {570, 1100}, {70, 1080}};
        std::vector<cv::Point> right;
        for (const cv::Point p : left) right.push_back(p + cv::Point(500 + gap, 20));
        lay_sheet(photo, left);
        lay_sheet(photo, right);
        // The grain of a photograph, of its own seed: the same whatever ran
        // before.
        cv::Mat grain(picture, CV_16SC3);
        cv::RNG(0x5eed + gap).fill(grain, cv::RNG::NORMAL, 0, 6);
        photo.convertTo(photo, CV_16SC3);
        cv::add(photo, grain, photo);
        photo.convertTo(photo, CV_8UC3);
        const ReducedPage reduced = reduce_page(photo);
        const auto outline = outline_of(photo);
        printf("n=%zu\n", outline.size()); for (auto p : outline) printf("(%d,%d) ", p.x, p.y); printf("\n");
        if (outline.empty()) continue;
        for (const auto& sheet : {left, right})
            for (const cv::Point p : sheet) {
                const cv::Point2f inward = cv::Point2f(p) + (cv::Point2f(600, 710) - cv::Point2f(p)) * 0.02f;
                EXPECT_GE(cv::pointPolygonTest(outline, to_reduced(inward, reduced.scale), false), 0) << p;
            }
    }
}

TEST(SheetOutline, AShadowOverTheSheetIsNoEdgeOfIt) {
    // A grey desk, where only brightness tells the paper, and a shadow as
    // dark as the desk over part of the sheet: a pole's down most of it, or
    // one over its foot, whose edge parts bright paper from dark as the
    // sheet's own foot would (but the frames run on across it).
    struct Shadow { const char* what; std::vector<cv::Point> over; };
    for (const Shadow& shadow : {Shadow{"a pole's", {{330, 420}, {450, 420}, {390, 1600}, {270, 1600}}},
                                 Shadow{"over the foot", {{0, 760}, {1199, 840}, {1199, 1599}, {0, 1599}}}}) {
        SCOPED_TRACE(shadow.what);
        cv::Mat photo(picture, CV_8UC3, cv::Scalar(105, 105, 105));
        const std::vector<cv::Point> sheet{{160, 200}, {1040, 230}, {1010, 1420}, {130, 1390}};
        lay_sheet(photo, sheet);
        cv::Mat shade(picture, CV_8UC1, cv::Scalar(0));
        cv::fillConvexPoly(shade, shadow.over, cv::Scalar(255));
        cv::Mat dimmed = photo * 0.4;
        dimmed.copyTo(photo, shade);
        const ReducedPage reduced = reduce_page(photo);
        const auto outline = outline_of(photo);
        for (const cv::Point p : sheet) {
            if (outline.empty()) break;
            const cv::Point2f inward = cv::Point2f(p) + (cv::Point2f(590, 810) - cv::Point2f(p)) * 0.02f;
            EXPECT_GE(cv::pointPolygonTest(outline, to_reduced(inward, reduced.scale), false), 0) << p;
        }
    }
}

TEST(SheetOutline, AScanHasNoSheet) {
    cv::Mat scan(picture, CV_8UC3, cv::Scalar(240, 242, 244));
    lay_sheet(scan, {{0, 0}, {1199, 0}, {1199, 1599}, {0, 1599}});
    EXPECT_TRUE(outline_of(scan).empty());
    // A grey scan's paper may shade by a grey level across it: a tone that
    // close to the rest parts no sheet from a desk.
    cv::Mat grey;
    cv::cvtColor(scan, grey, cv::COLOR_BGR2GRAY);
    grey(cv::Rect(0, 0, 700, 900)) += 1;
    cv::cvtColor(grey, scan, cv::COLOR_GRAY2BGR);
    EXPECT_TRUE(outline_of(scan).empty()) << "grey, a grey level paler at the top left";
}

}  // namespace
}  // namespace quadlift
