#include "find/stroke_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// The noise floor of the ink map. Measured in tiles, because a textured
// desk or cloth around the sheet is far busier than paper: the quiet tiles,
// mostly paper, say how much ink stands out from noise.
int noise_threshold(const cv::Mat& ink) {
    const int tile = 64;
    std::vector<int> levels;
    for (int y0 = 0; y0 + tile <= ink.rows; y0 += tile)
        for (int x0 = 0; x0 + tile <= ink.cols; x0 += tile) {
            int hist[256] = {};
            for (int y = y0; y < y0 + tile; ++y) {
                const uchar* row = ink.ptr<uchar>(y);
                for (int x = x0; x < x0 + tile; ++x) ++hist[row[x]];
            }
            auto percentile = [&](double p) {
                int seen = 0;
                for (int v = 0; v < 256; ++v) {
                    seen += hist[v];
                    if (seen >= p * tile * tile) return v;
                }
                return 255;
            };
            const int median = percentile(0.5);
            levels.push_back(median + 5 * std::max(1, percentile(0.75) - median));
        }
    if (levels.empty()) return 20;
    std::nth_element(levels.begin(), levels.begin() + levels.size() * 3 / 10, levels.end());
    return std::clamp(levels[levels.size() * 3 / 10], 12, 60);
}

}  // namespace

StrokeMap stroke_map(const cv::Mat& grey) {
    StrokeMap map;
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, {3, 3}, 0);
    // Wider than any frame stroke, narrower than the space inside a panel.
    const int k = (std::max(grey.cols, grey.rows) / 90) | 1;
    // The paper is read from a smoother copy too, so that its brightest
    // grains of sensor noise do not raise it above the paper's true level;
    // the lower of the two, so that the edge of a shadow, which closing keeps
    // as it is, does not read as a stroke along its dark side.
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {k, k});
    cv::Mat calm;
    cv::GaussianBlur(grey, calm, {7, 7}, 0);
    cv::morphologyEx(calm, calm, cv::MORPH_CLOSE, square);
    cv::morphologyEx(smooth, map.paper, cv::MORPH_CLOSE, square);
    map.paper = cv::min(map.paper, calm);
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
