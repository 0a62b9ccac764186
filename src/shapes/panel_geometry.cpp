/*
 * Compares marked panels by shared area and picks the panel under a page point. Overlap is
 * measured on the corners' convex hulls, the hit test on the corners in click order.
 */
#include "shapes/panel_geometry.h"

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

std::vector<cv::Point2f> hull_of(const Panel& panel) {
    const std::vector<cv::Point2f> corners(panel.box.begin(), panel.box.end());
    std::vector<cv::Point2f> hull;
    cv::convexHull(corners, hull);
    return hull;
}

}  // namespace

double panel_overlap(const Panel& a, const Panel& b) {
    const auto hull_a = hull_of(a), hull_b = hull_of(b);
    const double area_a = cv::contourArea(hull_a), area_b = cv::contourArea(hull_b);
    if (area_a <= 0 || area_b <= 0) return 0;
    std::vector<cv::Point2f> common;
    // The shared region itself is not needed, only its area, which the call returns.
    const double inter = cv::intersectConvexConvex(hull_a, hull_b, common);
    if (inter <= 0) return 0;
    // Two 10 by 10 squares sharing a 5 by 10 strip give 50 / (100 + 100 - 50), one third.
    return inter / (area_a + area_b - inter);
}

std::optional<std::size_t> smallest_panel_at(const Panels& panels, cv::Point2d at) {
    std::optional<std::size_t> best;
    double best_area = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const std::vector<cv::Point2f> outline(panels[i].box.begin(), panels[i].box.end());
        // Negative is outside; zero, on the edge, still counts.
        if (cv::pointPolygonTest(outline, cv::Point2f(at), false) < 0) continue;
        const double area = std::abs(cv::contourArea(outline));
        if (!best || area <= best_area) {
            best = i;
            best_area = area;
        }
    }
    return best;
}

}  // namespace quadlift
