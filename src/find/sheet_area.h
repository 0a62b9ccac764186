#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

// The outline (convex) of the paper in a photograph, so that a desk, mat or
// cloth around the sheet can be told from it. Paper is neutral in colour
// even in a shadow, while most desks and mats are not: the neutral regions
// make the sheet, or, on a grey picture, the bright ones. When they make one
// large quadrilateral, once what lies against it in squares or tiles is worn
// away, the outline is its four corners. Empty when the paper fills (nearly)
// the whole picture, as on a scan.
std::vector<cv::Point> sheet_outline(const cv::Mat& darkest, const cv::Mat& brightest, const cv::Mat& paper,
                                     const cv::Mat& strokes);

}  // namespace quadlift
