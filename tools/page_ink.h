#pragma once

// How marks reach the paper: printed strips with sharp corners, hand-drawn
// wavy lines, pencil grain. Every mark multiplies the page by its ink, so
// overlapping marks darken each other as pigment does.

#include <vector>

#include <opencv2/core.hpp>

#include "panel_truth.h"

namespace pageset {

// Pixel: a drawing program's line on the pixel grid, whole pixels without
// antialiasing (upright and level lines only). Ruled: pen along a ruler held
// by hand, a little wobbly, its weight changing with the pressure. Marker: a
// broad felt tip along a ruler.
enum class Hand { Printed, Pencil, Ink, Pixel, Ruled, Marker };

// Double: a second, inner line parallel to the frame (the frame's own line is
// the outer one). Rounded: the corners turn on arcs inside the corner where
// the sides' lines cross.
enum class Outline { Single, Double, Rounded };

struct FrameStyle {
    cv::Scalar colour{25, 25, 25};  // BGR
    double thickness = 3;           // pixels on the sheet
    double opacity = 1;
    Hand hand = Hand::Printed;
    Outline outline = Outline::Single;
};

// Between the centre lines of a double frame's two strokes.
double double_line_gap(const FrameStyle& style);

Corners corners_of(const cv::Rect2d& r);

// The pixels `points` cover, widened by `pad`.
cv::Rect bounds_of(const std::vector<cv::Point2d>& points, double pad);

// Multiplies the page by `colour` where `mask` (covering `box`) is set.
void apply_ink(cv::Mat& page, cv::Rect box, const cv::Mat& mask, const cv::Scalar& colour, double opacity);

// Straight strips centred on the points, square ends reaching half the
// thickness beyond them, so that frames get sharp corners.
void draw_strips(cv::Mat& page, const std::vector<cv::Point2d>& points, bool closed, const FrameStyle& style);

// One side of a hand-drawn frame: wavy around a..b, starting and ending a
// little before or beyond the ends.
std::vector<cv::Point2d> hand_side(cv::Point2d a, cv::Point2d b, cv::RNG& rng);

void draw_polyline(cv::Mat& page, const std::vector<cv::Point2d>& points, double thickness, const cv::Scalar& colour,
                   double opacity, bool pencil);

void draw_frame(cv::Mat& page, const Corners& c, const FrameStyle& style, cv::RNG& rng);

// One straight stroke a..b in the style: printed with square ends, or by hand.
void draw_line(cv::Mat& page, cv::Point2d a, cv::Point2d b, const FrameStyle& style, cv::RNG& rng);

}  // namespace pageset
