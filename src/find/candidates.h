#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Four-sided outlines of the paper regions enclosed by strokes, in reduced
// pixels. Each gap-bridging width in `bridges` (0 = none) is tried in turn,
// so frames whose corners stop short still enclose their panel, while narrow
// gutters survive at the smaller widths. Outlines sit on the inner edge of
// the strokes around them.
std::vector<Quad> enclosed_quads(const cv::Mat& strokes, const std::vector<int>& bridges,
                                 double min_side);

// Four-sided pieces of ink, in reduced pixels on their outer edge: a frame
// filled edge to edge by a photograph or tone encloses no paper.
std::vector<Quad> filled_quads(const cv::Mat& strokes, double min_side);

// The four corners of the points' convex hull, when it has four clear ones.
std::optional<Quad> four_corner_outline(const std::vector<cv::Point>& points);

}  // namespace quadlift
