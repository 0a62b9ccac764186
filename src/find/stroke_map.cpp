#include "find/stroke_map.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// The noise floor of the ink map, from its median and spread: most of a page
// is paper, so the bulk of the histogram is noise.
int noise_threshold(const cv::Mat& ink) {
    int hist[256] = {};
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* row = ink.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x) ++hist[row[x]];
    }
    const double total = double(ink.total());
    auto percentile = [&](double p) {
        double seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += hist[v];
            if (seen >= p * total) return v;
        }
        return 255;
    };
    const int median = percentile(0.5);
    const int upper = percentile(0.75);
    const int spread = std::max(1, upper - median);
    return std::clamp(median + 5 * spread, 18, 60);
}

}  // namespace

StrokeMap stroke_map(const cv::Mat& grey) {
    StrokeMap map;
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, {3, 3}, 0);
    // Wider than any frame stroke, narrower than the space inside a panel.
    const int k = (std::max(grey.cols, grey.rows) / 90) | 1;
    cv::morphologyEx(smooth, map.paper, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, {k, k}));
    map.ink.create(grey.size(), CV_8UC1);
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* g = smooth.ptr<uchar>(y);
        const uchar* p = map.paper.ptr<uchar>(y);
        uchar* out = map.ink.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            const int paper = std::max<int>(p[x], 24);
            out[x] = cv::saturate_cast<uchar>(255 * (paper - g[x]) / paper);
        }
    }
    map.threshold = noise_threshold(map.ink);
    cv::threshold(map.ink, map.strokes, map.threshold, 255, cv::THRESH_BINARY);
    return map;
}

}  // namespace quadlift
