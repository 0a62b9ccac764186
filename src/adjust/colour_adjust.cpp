#include "adjust/colour_adjust.h"

#include <algorithm>
#include <cmath>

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

std::vector<int> bilinear_sources(int from, int to) {
    std::vector<int> sources;
    const double scale = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        const int s = static_cast<int>(std::floor((d + 0.5) * scale - 0.5));
        for (int k = s - 1; k <= s + 2; ++k) {
            const int i = std::clamp(k, 0, from - 1);
            if (sources.empty() || sources.back() < i) sources.push_back(i);
        }
    }
    return sources;
}

cv::Mat adjusted_preview(const cv::Mat& page, const ColourSettings& settings, cv::Size size, cv::Mat& scratch) {
    const std::vector<int> rows = bilinear_sources(page.rows, size.height);
    const std::vector<int> cols = bilinear_sources(page.cols, size.width);
    cv::Mat sampled(static_cast<int>(rows.size()), static_cast<int>(cols.size()), CV_8UC3);
    for (int r = 0; r < sampled.rows; ++r) {
        const auto* in = page.ptr<cv::Vec3b>(rows[r]);
        auto* out = sampled.ptr<cv::Vec3b>(r);
        for (int c = 0; c < sampled.cols; ++c) out[c] = in[cols[c]];
    }
    cv::Mat adjusted(sampled.size(), CV_8UC3);
    adjust_colours_block(sampled, settings, adjusted);

    scratch.create(page.size(), CV_8UC3);
    for (int r = 0; r < adjusted.rows; ++r) {
        const auto* in = adjusted.ptr<cv::Vec3b>(r);
        auto* out = scratch.ptr<cv::Vec3b>(rows[r]);
        for (int c = 0; c < adjusted.cols; ++c) out[cols[c]] = in[c];
    }
    cv::Mat preview;
    cv::resize(scratch, preview, size);
    return preview;
}

cv::Size preview_size(cv::Size page, int room_height) {
    const int height = static_cast<int>(page.height * (static_cast<double>(preview_width) / page.width));
    if (height <= room_height) return {preview_width, height};
    const int width = static_cast<int>(page.width * (static_cast<double>(room_height) / page.height));
    return {std::max(1, width), room_height};
}

}  // namespace quadlift
