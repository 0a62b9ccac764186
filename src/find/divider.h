#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "find/straight_strokes.h"
#include "shapes/quad.h"

namespace quadlift {

// Share of places along side `side` of `q` where a stroke crosses it: ink
// just beyond the side's stroke on both sides of it. A frame clips the
// drawing inside it, so hardly anything crosses a line between two panels;
// figures, buildings and perspective lines cross a horizon.
double crossed_share(const cv::Mat& strokes, const Quad& q, int side, double thickness);

// Whether a straight stroke at least `weight` heavy runs right across the
// inside of `q` (upright page) from side to side, clear of its own sides,
// with no drawing crossing it: a line between two panels, or between a
// panel and its caption box.
// Tells also whether one of the two parts is a strip (a caption box's shape).
// And whether the line runs on well beyond the outline, as the rules of a
// table and the lines of a gutterless grid do and a horizon does not.
struct Division {
    bool divided = false;
    bool strip = false;
    bool through = false;
    // The dividing lines' centre lines: y = a + b x across, x = a + b y down.
    std::vector<cv::Vec2d> across, down;
};
Division divided_cleanly(const StraightStrokes& lines, const cv::Mat& strokes, const Quad& q,
                         double weight, double thickness);

// The cells the dividing lines cut `q` into, corners on the lines' and
// sides' centre lines; cells narrower than `min_side` are left out.
std::vector<Quad> cells(const Quad& q, const Division& d, double min_side);

}  // namespace quadlift
