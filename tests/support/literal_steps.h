#pragma once

// The plain, whole-page versions of steps whose library versions are faster.
// Tests compare bytes against them; benchmarks time them as the baseline.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "adjust/colour_adjust.h"

namespace quadlift::literal {

// Colour adjustment as five whole-page passes with float intermediates.
inline cv::Mat adjust_colours(const cv::Mat& page, const ColourSettings& s) {
    cv::Mat hsv;
    cv::cvtColor(page, hsv, cv::COLOR_BGR2HSV);
    cv::Mat hsv_float;
    hsv.convertTo(hsv_float, CV_32FC3);
    std::vector<cv::Mat> channels;
    cv::split(hsv_float, channels);
    channels[1] *= static_cast<float>(s.saturation);
    cv::min(channels[1], 255.0f, channels[1]);
    cv::max(channels[1], 0.0f, channels[1]);
    cv::merge(channels, hsv_float);
    // Back to 8 bits by dropping the fraction, not rounding.
    cv::Mat truncated(hsv.size(), CV_8UC3);
    for (int y = 0; y < hsv_float.rows; ++y) {
        const auto* in = hsv_float.ptr<cv::Vec3f>(y);
        auto* out = truncated.ptr<cv::Vec3b>(y);
        for (int x = 0; x < hsv_float.cols; ++x)
            for (int c = 0; c < 3; ++c) out[x][c] = static_cast<uchar>(in[x][c]);
    }
    cv::Mat bgr;
    cv::cvtColor(truncated, bgr, cv::COLOR_HSV2BGR);
    cv::Mat result;
    cv::convertScaleAbs(bgr, result, s.contrast, s.brightness);
    return result;
}

// What the view shows: the whole page converted to RGB, then fitted.
inline cv::Mat fitted_rgb(const cv::Mat& page, cv::Size shown) {
    cv::Mat rgb, fitted;
    cv::cvtColor(page, rgb, cv::COLOR_BGR2RGB);
    cv::resize(rgb, fitted, shown);
    return fitted;
}

}  // namespace quadlift::literal
