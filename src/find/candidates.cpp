#include "find/candidates.h"

#include <cmath>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/quad_geometry.h"

namespace quadlift {

namespace {

std::optional<Quad> four_corner_outline(const std::vector<cv::Point>& contour) {
    std::vector<cv::Point> hull;
    cv::convexHull(contour, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (double share : {0.01, 0.02, 0.035, 0.05, 0.08}) {
        std::vector<cv::Point> poly;
        cv::approxPolyDP(hull, poly, share * perimeter, true);
        if (poly.size() < 4) break;
        if (poly.size() != 4) continue;
        std::vector<cv::Point2f> four(poly.begin(), poly.end());
        return sorted_corners(four);
    }
    return std::nullopt;
}

}  // namespace

std::vector<Quad> enclosed_quads(const cv::Mat& strokes, const std::vector<int>& bridges,
                                 double min_side) {
    std::vector<Quad> found;
    const double image_area = double(strokes.total());
    for (int bridge : bridges) {
        cv::Mat paper;
        if (bridge > 0) {
            cv::morphologyEx(strokes, paper, cv::MORPH_CLOSE,
                             cv::getStructuringElement(cv::MORPH_ELLIPSE, {bridge, bridge}));
            cv::bitwise_not(paper, paper);
        } else {
            cv::bitwise_not(strokes, paper);
        }
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(paper, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
        for (size_t i = 0; i < contours.size(); ++i) {
            if (hierarchy[i][3] >= 0) continue;  // a hole in a paper region
            const cv::Rect box = cv::boundingRect(contours[i]);
            if (std::min(box.width, box.height) < min_side) continue;
            if (box.area() > 0.97 * image_area) continue;
            double area = cv::contourArea(contours[i]);
            for (int h = hierarchy[i][2]; h >= 0; h = hierarchy[h][0])
                area -= cv::contourArea(contours[h]);
            auto quad = four_corner_outline(contours[i]);
            if (!quad || !is_convex(*quad)) continue;
            // Strokes and drawings take part of a panel; a ring of paper around
            // other frames (gutters, margins) is mostly not its own.
            if (area < 0.45 * quad_area(*quad)) continue;
            found.push_back(*quad);
        }
    }
    return found;
}

}  // namespace quadlift
