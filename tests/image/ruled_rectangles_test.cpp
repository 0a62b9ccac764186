// Outlines along the page's lines: frames that enclose no paper, faint frames
// broken in places, and the cells of a table rather than its unions.
#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "find/quad_geometry.h"
#include "find/ruled_rectangles.h"

namespace quadlift {
namespace {

Quad box(float x0, float y0, float x1, float y1) {
    return {cv::Point2f(x0, y0), {x1, y0}, {x1, y1}, {x0, y1}};
}

// The rectangles along the lines drawn on `ink` (ink level per pixel).
std::vector<Quad> rectangles_on(const cv::Mat& ink) {
    cv::Mat strokes;
    cv::threshold(ink, strokes, 20, 255, cv::THRESH_BINARY);
    return ruled_rectangles(straight_strokes(strokes, ink, 20, 25), 60);
}

bool has_outline(const std::vector<Quad>& found, const Quad& q) {
    for (const Quad& f : found)
        if (quad_iou(f, q) > 0.95) return true;
    return false;
}

TEST(RuledRectangles, AFrameFilledToItsEdgeOrBrokenInPlacesIsGiven) {
    cv::Mat ink = cv::Mat::zeros(700, 600, CV_8UC1);
    // A frame whose inside is a photograph: fine detail up to its sides
    // leaves no paper of a panel's size inside it.
    const Quad filled = box(50, 50, 300, 250);
    for (int y = 52; y < 249; y += 12)
        for (int x = 52 + (y / 12) % 2 * 12; x < 299; x += 24)
            cv::rectangle(ink, cv::Point(x, y), cv::Point(std::min(x + 11, 298), std::min(y + 11, 248)), 120,
                          cv::FILLED);
    cv::rectangle(ink, cv::Point(50, 50), cv::Point(300, 250), 200, 3);
    // A faint frame drawn in pieces, a fifth of each side missing.
    const Quad broken = box(100, 350, 500, 650);
    for (int s = 0; s < 4; ++s) {
        const cv::Point2f a = broken[s], b = broken[(s + 1) % 4];
        for (float t = 0; t < 1; t += 0.25f)
            cv::line(ink, a + (b - a) * t, a + (b - a) * (t + 0.2f), 90, 2);
    }
    const auto found = rectangles_on(ink);
    EXPECT_TRUE(has_outline(found, filled));
    EXPECT_TRUE(has_outline(found, broken));
}

TEST(RuledRectangles, ATableGivesItsCellsAndAHorizonLeavesAFrameWhole) {
    cv::Mat ink = cv::Mat::zeros(1120, 900, CV_8UC1);
    // Three columns and two rows of equally heavy rules.
    for (int x : {50, 250, 450, 650}) cv::line(ink, cv::Point(x, 50), cv::Point(x, 450), 200, 3);
    for (int y : {50, 250, 450}) cv::line(ink, cv::Point(50, y), cv::Point(650, y), 200, 3);
    // A frame with a light horizon across it from side to side.
    cv::rectangle(ink, cv::Point(100, 520), cv::Point(500, 760), 200, 4);
    cv::line(ink, cv::Point(100, 640), cv::Point(500, 640), 60, 1);
    // A frame with a horizon as heavy as it, drawn short of its sides: a
    // table's rule runs on to them.
    cv::rectangle(ink, cv::Point(100, 820), cv::Point(500, 1060), 200, 3);
    cv::line(ink, cv::Point(140, 940), cv::Point(460, 940), 200, 3);
    const auto found = rectangles_on(ink);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "cell " << row << ", " << column);
            EXPECT_TRUE(has_outline(found, box(50 + 200 * column, 50 + 200 * row, 250 + 200 * column, 250 + 200 * row)));
        }
    EXPECT_FALSE(has_outline(found, box(50, 50, 450, 250))) << "two cells as one";
    EXPECT_FALSE(has_outline(found, box(50, 50, 650, 450))) << "the whole table";
    EXPECT_TRUE(has_outline(found, box(100, 520, 500, 760)));
    EXPECT_TRUE(has_outline(found, box(100, 820, 500, 1060))) << "a frame a heavy horizon stops short in";
}

// A hand-ruled side drawn as two strokes meeting at a slight angle: each
// stroke's course, carried along the other, lands a few pixels off at the
// far end, as a course known from far away does.
TEST(RuledRectangles, ASideRuledInTwoStrokesAtASlightAngleIsOneSide) {
    cv::Mat ink = cv::Mat::zeros(700, 600, CV_8UC1);
    cv::line(ink, cv::Point(100, 100), cv::Point(500, 100), 200, 3);
    cv::line(ink, cv::Point(100, 100), cv::Point(100, 600), 200, 3);
    cv::line(ink, cv::Point(500, 100), cv::Point(500, 600), 200, 3);
    cv::line(ink, cv::Point(100, 600), cv::Point(290, 602), 200, 3);
    cv::line(ink, cv::Point(310, 602), cv::Point(500, 600), 200, 3);
    EXPECT_TRUE(has_outline(rectangles_on(ink), box(100, 100, 500, 601)));
}

// A frame's side seen only in pieces, while the next frame's side across the
// gutter is whole: the outline closed by that side would hold the gutter,
// where the frame's own sides break. Faint side: 0 top, 1 right, 2 bottom, 3 left.
TEST(RuledRectangles, ASideSeenInPiecesIsNotClosedAcrossTheGutterByTheNextFrame) {
    for (int faint = 0; faint < 4; ++faint) {
        SCOPED_TRACE(faint);
        const bool stacked = faint % 2 == 0;
        const Quad first = stacked ? box(100, 60, 500, 300) : box(60, 100, 300, 500);
        const Quad second = stacked ? box(100, 340, 500, 640) : box(340, 100, 640, 500);
        // The side facing the gutter: the second frame's top or left, the
        // first frame's bottom or right.
        const bool second_faint = faint == 0 || faint == 3;
        const Quad& framed = second_faint ? second : first;
        const Quad& other = second_faint ? first : second;
        cv::Mat ink = cv::Mat::zeros(700, 700, CV_8UC1);
        for (const Quad* q : {&first, &second})
            for (int s = 0; s < 4; ++s) {
                const cv::Point2f a = (*q)[s], b = (*q)[(s + 1) % 4];
                if (q == &framed && s == faint) {
                    for (float t = 0; t < 1; t += 0.25f) cv::line(ink, a + (b - a) * t, a + (b - a) * (t + 0.17f), 200, 3);
                } else {
                    cv::line(ink, a, b, 200, 3);
                }
            }
        // The faint side moved onto the other frame's side facing it.
        Quad across_the_gutter = framed;
        const int facing = (faint + 2) % 4;
        across_the_gutter[faint] = other[(facing + 1) % 4];
        across_the_gutter[(faint + 1) % 4] = other[facing];
        const auto found = rectangles_on(ink);
        EXPECT_TRUE(has_outline(found, framed));
        EXPECT_TRUE(has_outline(found, other));
        EXPECT_FALSE(has_outline(found, across_the_gutter));
    }
}

}  // namespace
}  // namespace quadlift
