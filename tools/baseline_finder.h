#pragma once

// The plain way to find panels, scored beside the real finder: threshold,
// contours, four-vertex polygons, an area and convexity filter.

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace pageset {

std::vector<quadlift::Quad> baseline_find_panels(const cv::Mat& page);

// Rows from top to bottom (outlines whose vertical extents overlap by more
// than half of the smaller one share a row), left to right within a row.
void sort_reading_order(std::vector<quadlift::Quad>& quads);

}  // namespace pageset
