#include "find/sheet_view.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

double distance(cv::Point2f a, cv::Point2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::optional<Quad> sheet_corners(const std::vector<cv::Point>& outline, cv::Size picture) {
    if (outline.size() < 4) return std::nullopt;
    const double area = cv::contourArea(outline);
    const double perimeter = cv::arcLength(outline, true);
    if (area <= 0) return std::nullopt;
    // The fewest corners that still follow the outline: paper's cut edges are
    // straight, so a sheet's outline settles on four long before the
    // tolerance reaches a side's length.
    std::vector<cv::Point> corners;
    for (double tolerance = 0.005; tolerance <= 0.03 && corners.size() != 4; tolerance += 0.0025)
        cv::approxPolyDP(outline, corners, tolerance * perimeter, true);
    if (corners.size() != 4 || !cv::isContourConvex(corners)) return std::nullopt;
    // The four corners hold the whole outline, not some of it.
    if (std::abs(cv::contourArea(corners) / area - 1) > 0.02) return std::nullopt;
    // A corner at the picture's edge is where the picture cuts the sheet.
    const double slack = 0.01 * std::max(picture.width, picture.height);
    Quad q;
    for (int k = 0; k < 4; ++k) {
        q[k] = cv::Point2f(corners[k]);
        if (q[k].x < slack || q[k].y < slack || q[k].x > picture.width - 1 - slack ||
            q[k].y > picture.height - 1 - slack)
            return std::nullopt;
    }
    return sort_corners(q);
}

std::optional<Upright> upright_sheet(cv::Size picture, const Quad& c) {
    const double width = (distance(c[0], c[1]) + distance(c[3], c[2])) / 2;
    const double height = (distance(c[0], c[3]) + distance(c[1], c[2])) / 2;
    if (width < 1 || height < 1) return std::nullopt;
    // The rectangle keeps the sheet's centre and mean size, so what lies
    // around the sheet stays about where it was.
    cv::Point2f middle(0, 0);
    for (const auto& p : c) middle += p * 0.25f;
    const float w = float(width / 2), h = float(height / 2);
    const std::vector<cv::Point2f> from(c.begin(), c.end());
    const std::vector<cv::Point2f> to{middle + cv::Point2f(-w, -h), middle + cv::Point2f(w, -h),
                                      middle + cv::Point2f(w, h), middle + cv::Point2f(-w, h)};
    const cv::Mat forward = cv::getPerspectiveTransform(from, to);
    // The upright page is the picture's size: what matters is the sheet, and
    // beyond it the view of the desk stretches without end. Only a sheet
    // that would not fit, with a margin, widens it.
    const float margin = 0.02f * float(std::max(width, height));
    const cv::Rect2f sheet(middle.x - w - margin, middle.y - h - margin, 2 * (w + margin), 2 * (h + margin));
    const cv::Rect2f bounds = sheet | cv::Rect2f(0, 0, float(picture.width), float(picture.height));
    cv::Mat shift = cv::Mat::eye(3, 3, CV_64F);
    shift.at<double>(0, 2) = -bounds.x;
    shift.at<double>(1, 2) = -bounds.y;
    Upright up;
    up.forward = shift * forward;
    up.back = up.forward.inv();
    up.size = cv::Size(int(std::ceil(bounds.width)), int(std::ceil(bounds.height)));
    up.identity = false;
    return up;
}

}  // namespace quadlift
