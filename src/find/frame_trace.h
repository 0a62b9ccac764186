#pragma once

#include <array>
#include <optional>

#include "find/stroke_map.h"
#include "shapes/quad.h"

namespace quadlift {

// A candidate outline followed along its four frame strokes in the reduced
// page: the quad through the strokes' centre lines, how much of each side has
// a stroke, and how thick the strokes are.
struct TracedFrame {
    Quad centre_line;
    std::array<double, 4> support{};
    double thickness = 1;   // reduced pixels
    double outside_light = 1;  // paper brightness beyond the frame over inside
    std::array<double, 4> weight{};  // ink per pixel of each side's length
    // The least share with a stroke over the last eighth of a side at any
    // corner: a frame's strokes run into its corners, while an outline
    // across a gutter meets a break in its sides there.
    double corner_support = 1;
};

// Follows each side of `inner` (an outline on the strokes' inner edge)
// outwards to the stroke. Nothing when a side has no stroke to follow.
std::optional<TracedFrame> trace_frame(const StrokeMap& map, const Quad& inner);

// Line through two points as a point and a unit direction; the crossing of two.
struct Line {
    cv::Point2f point;
    cv::Point2f direction;
};
std::optional<cv::Point2f> crossing(const Line& a, const Line& b);
std::optional<Line> fit_line(const std::vector<cv::Point2f>& points);


// The quad with each side moved inwards by `by` pixels (outwards when
// negative); corners clockwise.
Quad shrunk(const Quad& q, double by);

}  // namespace quadlift
