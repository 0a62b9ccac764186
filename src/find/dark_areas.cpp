#include "find/dark_areas.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace quadlift {

cv::Mat dark_areas(const cv::Mat& grey) {
    // Paper is read at an eighth of the size: only its slow changes (light
    // falling across the sheet) matter here.
    const double shrink = 0.125;
    cv::Mat small;
    cv::resize(grey, small, {}, shrink, shrink, cv::INTER_AREA);
    // Wider than a picture filling a panel is tall.
    const int k = (std::max(small.cols, small.rows) / 3) | 1;
    cv::morphologyEx(small, small, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {k, k}));
    cv::Mat paper;
    cv::resize(small, paper, grey.size(), 0, 0, cv::INTER_LINEAR);
    // Darker than 70 % of the paper: most of a photograph, none of the
    // paper in a soft shadow.
    cv::Mat dark;
    cv::compare(grey, paper * 0.7, dark, cv::CMP_LT);
    return dark;
}

}  // namespace quadlift
