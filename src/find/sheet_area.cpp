#include "find/sheet_area.h"

#include <opencv2/imgproc.hpp>

namespace quadlift {

std::vector<cv::Point> sheet_outline(const cv::Mat& paper) {
    cv::Mat bright;
    cv::threshold(paper, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> regions;
    cv::findContours(bright, regions, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const double image_area = double(paper.total());
    std::vector<cv::Point> points;
    for (const auto& r : regions)
        if (cv::contourArea(r) > 0.05 * image_area) points.insert(points.end(), r.begin(), r.end());
    if (points.empty()) return {};
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    if (cv::contourArea(hull) > 0.9 * image_area) return {};
    return hull;
}

}  // namespace quadlift
