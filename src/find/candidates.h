#pragma once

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

}  // namespace quadlift
