#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"

namespace quadlift {

// The working image of a decoded page, as loading makes it (rescaled to the
// working width, then its colours adjusted when they were), made in `into`'s
// pixels when they fit: exporting page after page then takes that memory
// once. Nothing else may share `into`'s pixels. Why not, when it cannot be made.
std::optional<std::string> make_working_image(const cv::Mat& decoded, std::int64_t width,
                                              const std::optional<ColourSettings>& colours, cv::Mat& into);

}  // namespace quadlift
