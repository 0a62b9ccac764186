#pragma once

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// The page brought down to a fixed working size, so every later stage sees the
// same geometry whatever the input resolution. `scale` maps reduced pixels to
// page pixels.
struct ReducedPage {
    cv::Mat grey;  // CV_8UC1, the darkest channel: coloured ink reads as dark
    cv::Mat light; // CV_8UC1, the brightest channel: with `grey`, how coloured
    double scale = 1;
};

inline constexpr int reduced_long_side = 1800;

ReducedPage reduce_page(const cv::Mat& page);

// Page point for a reduced point (pixel centres line up).
cv::Point2f to_page(cv::Point2f reduced, double scale);
cv::Point2f to_reduced(cv::Point2f page, double scale);
Quad to_page(const Quad& reduced, double scale);
Quad to_reduced(const Quad& page, double scale);

}  // namespace quadlift
