#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

inline constexpr int jpeg_quality = 95;

// The panel as JPEG bytes, quality 95, every other setting OpenCV's default.
// Empty when the encoder fails.
std::vector<uchar> encode_jpeg(const cv::Mat& image);

}  // namespace quadlift
