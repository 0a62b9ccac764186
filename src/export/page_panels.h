#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>

#include "shapes/panel.h"

namespace quadlift {

// Each panel straightened as the window's export does it, in parallel; nothing
// in place of a panel whose corners enclose no area.
std::vector<std::optional<cv::Mat>> rectify_panels(const Panels& panels, const cv::Mat& page,
                                                   const std::string& mode);

// Writes the images as the window does (encoded, then a temporary file renamed
// into place), in parallel; per image, why it could not be written.
std::vector<std::optional<QString>> write_panel_images(const std::vector<cv::Mat>& images,
                                                       const std::vector<QString>& paths);

}  // namespace quadlift
