#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Every panel frame on a BGR page (scan or photograph), in reading order: rows
// from top to bottom, left to right within a row. Each outline's corners run
// top-left, top-right, bottom-right, bottom-left, in the page's own pixels.
// A page without frames gives none.
std::vector<Quad> find_panels(const cv::Mat& page);

}  // namespace quadlift
