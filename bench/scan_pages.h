// Scanned storyboard sheets for the command-line benchmarks: 3000 x 4243
// paper with a little noise, a 3 x 4 grid of frames 6 px thick, and
// pencil-grey sketch strokes inside each frame.
#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace quadlift::bench {

inline const cv::Size scan_size{3000, 4243};

// The twelve frames of every sheet, row by row.
inline std::vector<cv::Rect> scan_frames() {
    const int margin = 180, gutter = 90, columns = 3, rows = 4;
    const int w = (scan_size.width - 2 * margin - (columns - 1) * gutter) / columns;
    const int h = (scan_size.height - 2 * margin - 300 - (rows - 1) * gutter) / rows;
    std::vector<cv::Rect> frames;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) frames.emplace_back(margin + c * (w + gutter), margin + 300 + r * (h + gutter), w, h);
    return frames;
}

inline cv::Mat storyboard_scan(int seed) {
    cv::Mat page(scan_size, CV_8UC3, cv::Scalar(246, 248, 250));
    cv::RNG rng(seed);
    for (const cv::Rect& frame : scan_frames()) {
        for (int s = 0; s < 12; ++s) {
            const cv::Point a(frame.x + rng.uniform(40, frame.width - 40), frame.y + rng.uniform(40, frame.height - 40));
            const cv::Point b(frame.x + rng.uniform(40, frame.width - 40), frame.y + rng.uniform(40, frame.height - 40));
            cv::line(page, a, b, cv::Scalar::all(rng.uniform(80, 160)), rng.uniform(2, 5), cv::LINE_AA);
        }
        cv::rectangle(page, frame, cv::Scalar(20, 20, 20), 6);
    }
    cv::Mat noise(scan_size, CV_16SC3), noisy;
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(4));
    page.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(page, CV_8UC3);
    return page;
}

}  // namespace quadlift::bench
