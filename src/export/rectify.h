#pragma once

#include <array>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "shapes/panel.h"
#include "shapes/quad.h"

namespace quadlift {

// Size of the upright rectangle before scaling: mean edge lengths truncated,
// height rounded up to a multiple of 100.
cv::Size rectified_size(const Quad& sorted);

// The panel warped upright and scaled by resolution mode ("1080 tall",
// "1920 wide" or "auto"). Nothing when the outline encloses no area or the
// scaled result would have an empty or impossibly large side.
std::optional<cv::Mat> rectify_panel(const Panel& panel, const cv::Mat& source,
                                     const std::string& mode);

class PanelScratch;
// The same, its pictures made in `scratch` (when given): the result is a view
// of the scratch's pixels, valid until the scratch is used again.
std::optional<cv::Mat> rectify_panel(const Panel& panel, const cv::Mat& source, const std::string& mode,
                                     PanelScratch* scratch);

}  // namespace quadlift
