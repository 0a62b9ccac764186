#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace quadlift::testing {

// A page with smooth colour gradients and some texture, so that resizing and
// colour steps have real work and differences show.
inline cv::Mat gradient_page(int width, int height) {
    cv::Mat page(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        auto* row = page.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x)
            row[x] = cv::Vec3b(static_cast<uchar>((x * 255) / std::max(1, width - 1)),
                               static_cast<uchar>((y * 255) / std::max(1, height - 1)),
                               static_cast<uchar>((x * 7 + y * 13) % 256));
    }
    return page;
}

inline cv::Mat flat_page(int width, int height, cv::Scalar colour = {255, 255, 255}) {
    return cv::Mat(height, width, CV_8UC3, colour);
}

inline bool same_bytes(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

}  // namespace quadlift::testing
