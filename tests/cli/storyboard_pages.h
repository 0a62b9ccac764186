#pragma once

#include <string>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "shapes/quad.h"

namespace quadlift::testing {

// A clean storyboard page: white paper, black frames 7 px thick in a grid with
// wide gutters, a little shading inside each so panels differ.
struct StoryboardPage {
    cv::Mat image;
    std::vector<cv::Rect> frames;  // the frames' centre lines
};

inline StoryboardPage storyboard_page(int columns, int rows, cv::Size size = {900, 1200}) {
    StoryboardPage page{cv::Mat(size, CV_8UC3, cv::Scalar(255, 255, 255)), {}};
    const int margin = 90, gutter = 70;
    const int w = (size.width - 2 * margin - (columns - 1) * gutter) / columns;
    const int h = (size.height - 2 * margin - (rows - 1) * gutter) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const cv::Rect frame(margin + c * (w + gutter), margin + r * (h + gutter), w, h);
            const int n = static_cast<int>(page.frames.size());
            cv::circle(page.image, (frame.tl() + frame.br()) / 2, 20 + 10 * n, cv::Scalar(90, 140 + 20 * n, 60), 4);
            cv::rectangle(page.image, frame, cv::Scalar(0, 0, 0), 7);
            page.frames.push_back(frame);
        }
    return page;
}

inline QString write_page(const cv::Mat& image, const QString& path) {
    cv::imwrite(path.toStdString(), image);
    return path;
}

}  // namespace quadlift::testing
