#include "find/sheet_area.h"

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// Convex outline of the large regions of a mask; empty if they cover nearly all.
std::vector<cv::Point> outline_of_large(const cv::Mat& mask, double* covered) {
    std::vector<std::vector<cv::Point>> regions;
    cv::findContours(mask, regions, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const double image_area = double(mask.total());
    std::vector<cv::Point> points;
    for (const auto& r : regions)
        if (cv::contourArea(r) > 0.05 * image_area) points.insert(points.end(), r.begin(), r.end());
    *covered = 0;
    if (points.empty()) return {};
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    *covered = cv::contourArea(hull) / image_area;
    return hull;
}

}  // namespace

std::vector<cv::Point> sheet_outline(const cv::Mat& darkest, const cv::Mat& brightest,
                                     const cv::Mat& paper) {
    double covered = 0;
    if (cv::countNonZero(brightest != darkest) > 0) {
        cv::Mat lo, hi;
        cv::blur(darkest, lo, {9, 9});
        cv::blur(brightest, hi, {9, 9});
        // Saturation under 0.2, and not black.
        cv::Mat neutral = ((hi - lo) * 5 < hi) & (hi > 40);
        auto hull = outline_of_large(neutral, &covered);
        if (covered > 0.9) return {};
        if (covered > 0.15) return hull;
    }
    cv::Mat bright;
    cv::threshold(paper, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    auto hull = outline_of_large(bright, &covered);
    if (covered > 0.9) return {};
    return hull;
}

}  // namespace quadlift
