#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/panel.h"

namespace quadlift {

inline constexpr int review_sheet_height = 1600;

// The page reduced to 1600 pixels high, each panel's outline drawn on it with
// its label (the number of its file) inside the top-left corner; an outline
// the finder is unsure of is dashed in orange, as the window draws it. Panels
// are in the page's own pixels; labels pair with panels by position.
cv::Mat review_sheet(const cv::Mat& page, const Panels& panels, const std::vector<std::string>& labels);

}  // namespace quadlift
