#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// 255 where the page is much darker than its paper measured over whole
// panels: a photograph or a tone block filling a frame. The stroke map
// measures paper over a stroke's width, so to it the dark inside of such a
// picture, and the frame line running along it, read as paper.
cv::Mat dark_areas(const cv::Mat& grey);

}  // namespace quadlift
