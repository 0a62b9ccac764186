#include "adjust/colour_adjust.h"

#include <algorithm>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace quadlift {

void adjust_colours_block(const cv::Mat& block, const ColourSettings& settings, cv::Mat& out) {
    cv::Mat hsv;
    cv::cvtColor(block, hsv, cv::COLOR_BGR2HSV);
    // Hue and value are whole numbers that survive the float round trip, so
    // only saturation is touched: multiplied in float32, clamped, truncated.
    const float factor = static_cast<float>(settings.saturation);
    for (int y = 0; y < hsv.rows; ++y) {
        auto* px = hsv.ptr<cv::Vec3b>(y);
        for (int x = 0; x < hsv.cols; ++x) {
            const float s = std::clamp(px[x][1] * factor, 0.0f, 255.0f);
            px[x][1] = static_cast<uchar>(s);
        }
    }
    cv::Mat bgr;
    cv::cvtColor(hsv, bgr, cv::COLOR_HSV2BGR);
    cv::convertScaleAbs(bgr, out, settings.contrast, settings.brightness);
}

cv::Mat adjust_colours(const cv::Mat& page, const ColourSettings& settings) {
    cv::Mat result(page.size(), page.type());
    // About 1 MB of page per band: read once, written once, while in cache.
    const int band_rows = std::max(1, (1 << 20) / std::max(1, static_cast<int>(page.step)));
    const int bands = (page.rows + band_rows - 1) / band_rows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int b = range.start; b < range.end; ++b) {
            const cv::Range rows(b * band_rows, std::min(page.rows, (b + 1) * band_rows));
            cv::Mat out = result.rowRange(rows);
            adjust_colours_block(page.rowRange(rows), settings, out);
        }
    });
    return result;
}

}  // namespace quadlift

namespace quadlift {

cv::Size preview_size(cv::Size page, int room_height) {
    const int height = static_cast<int>(page.height * (static_cast<double>(preview_width) / page.width));
    if (height <= room_height) return {preview_width, height};
    const int width = static_cast<int>(page.width * (static_cast<double>(room_height) / page.height));
    return {std::max(1, width), room_height};
}

}  // namespace quadlift
