#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/panel.h"
#include "shapes/quad.h"

namespace quadlift {

// A point of a picture of size `from` at the same place of the picture resized
// to `to` (pixel centres onto pixel centres, as resizing maps them).
cv::Point2f scale_point(cv::Point2f point, cv::Size from, cv::Size to);

// Outlines found on a page of size `found_on` as panels of its working page:
// each corner scaled to the working size, then rounded as "Find Panels"
// rounds it.
Panels working_panels(const std::vector<Quad>& found, cv::Size found_on, cv::Size working);

}  // namespace quadlift
