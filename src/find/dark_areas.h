#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// 255 where the page is much darker than its paper measured over whole
// panels, or plainly coloured: a photograph, a tone block or a flat colour
// filling a frame. The stroke map measures paper over a stroke's width, so to
// it the inside of such a picture, and the frame line running along it, read
// as paper. `grey` is the page's darkest channel, `light` its brightest.
cv::Mat dark_areas(const cv::Mat& grey, const cv::Mat& light);

}  // namespace quadlift
