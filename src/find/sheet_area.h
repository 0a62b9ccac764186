#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

// The outline (convex) of the paper in a photograph: the bright regions of
// the paper-brightness map, joined, so that a desk, mat or cloth around the
// sheet can be told from it even when a shadow crosses the sheet. Empty when
// the paper fills (nearly) the whole picture, as on a scan.
std::vector<cv::Point> sheet_outline(const cv::Mat& paper);

}  // namespace quadlift
