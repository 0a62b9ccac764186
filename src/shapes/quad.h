#pragma once

#include <array>

#include <opencv2/core/types.hpp>

namespace quadlift {

// Four corners with sub-pixel precision. Sorted outlines run top-left,
// top-right, bottom-right, bottom-left.
using Quad = std::array<cv::Point2f, 4>;

// Angle of p seen from the centre c; y grows downwards, so increasing angles
// run clockwise on screen.
float get_angle(cv::Point2f p, cv::Point2f c);

// The corners as top-left, top-right, bottom-right, bottom-left for any convex
// outline, whatever order they were clicked or found in.
Quad sort_corners(const Quad& points);

}  // namespace quadlift
