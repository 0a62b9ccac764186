#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// How much darker each pixel is than the paper around it, independent of the
// light falling on the sheet: thin dark lines stand out, shadows, glare and a
// dark desk around the sheet do not.
struct StrokeMap {
    cv::Mat ink;     // CV_8UC1, 255 * (paper - pixel) / paper
    cv::Mat paper;   // CV_8UC1, the local paper brightness
    cv::Mat strokes; // CV_8UC1, 255 where ink stands above the noise
    int threshold = 0;
};

StrokeMap stroke_map(const cv::Mat& grey);

}  // namespace quadlift
