#pragma once

#include <opencv2/core.hpp>

#include "shapes/panel.h"

namespace quadlift {

// A page's small picture with its panels outlined; the panels are in working
// pixels of a page of `working` size. A blank page-shaped picture while the
// page has not been decoded yet.
cv::Mat page_picture(const cv::Mat& thumbnail, const Panels& panels, cv::Size working);

}  // namespace quadlift
