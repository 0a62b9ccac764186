#pragma once

#include <array>

#include <opencv2/core/types.hpp>

namespace quadlift {

// Four corners with sub-pixel precision. Sorted outlines run top-left,
// top-right, bottom-right, bottom-left.
using Quad = std::array<cv::Point2f, 4>;

}  // namespace quadlift
