#include "find/sheet_quadrilateral.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "find/frame_trace.h"

namespace quadlift {

namespace {

// The mask with what a disc of `radius` cannot reach inside it taken away
// (a morphological opening, by distances, so a wide disc costs no more).
cv::Mat opened(const cv::Mat& mask, double radius) {
    cv::Mat inside, reach;
    cv::distanceTransform(mask, inside, cv::DIST_L2, cv::DIST_MASK_5);
    cv::Mat not_core = inside <= radius;
    cv::distanceTransform(not_core, reach, cv::DIST_L2, cv::DIST_MASK_5);
    return (reach <= radius) & mask;
}

// The straight line most of `points` lie on, within `tolerance`: tried
// through pairs of points a third of the run apart, and fitted to the points
// the best of them holds. What stands out from a side (the worn stump of a
// tile as pale as the paper) does not pull it. None when fewer than
// `fewest` points lie on any.
std::optional<Line> straightest_line(const std::vector<cv::Point2f>& points, double tolerance, double fewest) {
    const size_t n = points.size();
    if (n < 2 || double(n) < fewest) return std::nullopt;
    std::vector<cv::Point2f> best, held;
    const size_t step = std::max<size_t>(1, n / 60);
    for (size_t i = 0; i < n; i += step) {
        const cv::Point2f p = points[i], q = points[(i + n / 3) % n];
        const cv::Point2f d = q - p;
        const double length = std::hypot(d.x, d.y);
        if (length < 1) continue;
        const cv::Point2f normal(-d.y / float(length), d.x / float(length));
        held.clear();
        for (const auto& r : points)
            if (std::abs((r - p).dot(normal)) <= tolerance) held.push_back(r);
        if (held.size() > best.size()) best.swap(held);
    }
    if (double(best.size()) < fewest) return std::nullopt;
    cv::Vec4f line;
    cv::fitLine(best, line, cv::DIST_L2, 0, 0.01, 0.01);
    return Line{{line[2], line[3]}, {line[0], line[1]}};
}

// The line along which `contour` runs from a towards b: its points within
// `band` of a→b along the middle half (the ends of a worn region are round),
// and most of that half on one straight line.
std::optional<Line> side_line(const std::vector<cv::Point>& contour, cv::Point2f a, cv::Point2f b, double band) {
    const cv::Point2f along = b - a;
    const double length = std::hypot(along.x, along.y);
    if (length < 8) return std::nullopt;
    const cv::Point2f normal(-along.y / float(length), along.x / float(length));
    std::vector<std::pair<double, cv::Point2f>> near;
    for (const auto& p : contour) {
        const cv::Point2f from_a = cv::Point2f(p) - a;
        const double t = from_a.dot(along) / (length * length);
        if (t > 0.25 && t < 0.75 && std::abs(from_a.dot(normal)) < band) near.emplace_back(t, cv::Point2f(p));
    }
    // In order along the side, so the trial pairs lie a third of it apart.
    std::sort(near.begin(), near.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<cv::Point2f> points;
    for (const auto& [t, p] : near) points.push_back(p);
    return straightest_line(points, 1.5, 0.4 * 0.5 * length);
}

// The corners of the quadrilateral the sides make, in order: where each side
// meets the one before it.
std::optional<std::vector<cv::Point2f>> corners_of(const std::vector<Line>& sides) {
    std::vector<cv::Point2f> corners;
    for (size_t k = 0; k < sides.size(); ++k) {
        const auto corner = crossing(sides[(k + sides.size() - 1) % sides.size()], sides[k]);
        if (!corner) return std::nullopt;
        corners.push_back(*corner);
    }
    return corners;
}

// The four corners of a region (worn out of `paper` by a disc of radius
// `worn`) that is one straight-edged quadrilateral lying inside the picture,
// fitted along its sides.
std::optional<std::vector<cv::Point2f>> quadrilateral_of(const std::vector<cv::Point>& region, const cv::Mat& paper,
                                                         double worn) {
    const cv::Size picture = paper.size();
    std::vector<cv::Point> hull, corners;
    cv::convexHull(region, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (double tolerance = 0.005; tolerance <= 0.04 && corners.size() != 4; tolerance += 0.0025)
        cv::approxPolyDP(hull, corners, tolerance * perimeter, true);
    if (corners.size() != 4) return std::nullopt;
    std::vector<Line> sides;
    for (int k = 0; k < 4; ++k) {
        const cv::Point2f a(corners[k]), b(corners[(k + 1) % 4]);
        // The corners found lie on the worn arcs, up to 0.3 of their radius
        // inside the sides' lines.
        auto line = side_line(region, a, b, 0.1 * cv::norm(b - a) + 0.3 * worn);
        if (!line) return std::nullopt;
        sides.push_back(*line);
    }
    const auto quad = corners_of(sides);
    if (!quad) return std::nullopt;
    const double slack = 0.01 * std::max(picture.width, picture.height);
    std::vector<cv::Point> rounded;
    for (const auto& p : *quad) {
        if (p.x < slack || p.y < slack || p.x > picture.width - 1 - slack || p.y > picture.height - 1 - slack)
            return std::nullopt;
        rounded.push_back(cv::Point(cvRound(p.x), cvRound(p.y)));
    }
    if (!cv::isContourConvex(rounded)) return std::nullopt;
    // Paper fills the quadrilateral (the region's worn corners aside): no
    // sheet is cut by a shadow into a piece that happens to be four-sided;
    // and little of the region sticks out of it.
    cv::Mat in_quad = cv::Mat::zeros(picture, CV_8UC1), in_region = cv::Mat::zeros(picture, CV_8UC1);
    cv::fillConvexPoly(in_quad, rounded, 255);
    cv::drawContours(in_region, std::vector<std::vector<cv::Point>>{region}, 0, 255, cv::FILLED);
    const double quad_area = cv::countNonZero(in_quad);
    const double outside = cv::countNonZero(in_region & ~in_quad);
    if (cv::countNonZero(in_quad & paper) < 0.95 * quad_area || outside > 0.05 * quad_area) return std::nullopt;
    return quad;
}

}  // namespace

std::optional<std::vector<cv::Point2f>> refined_along_edges(const cv::Mat& grey, const std::vector<cv::Point2f>& quad,
                                                            double band) {
    const cv::Rect around = (cv::boundingRect(quad) + cv::Size(int(2 * band), int(2 * band)) -
                             cv::Point(int(band), int(band))) &
                            cv::Rect(0, 0, grey.cols, grey.rows);
    cv::Mat smooth, steps;
    cv::GaussianBlur(grey(around), smooth, {5, 5}, 0);
    cv::Canny(smooth, steps, 8, 16);
    std::vector<cv::Point> edges;
    cv::findNonZero(steps, edges);
    for (auto& p : edges) p += around.tl();
    std::vector<Line> sides;
    for (int k = 0; k < 4; ++k) {
        auto line = side_line(edges, quad[k], quad[(k + 1) % 4], band);
        if (!line) return std::nullopt;
        sides.push_back(*line);
    }
    const auto corners = corners_of(sides);
    if (!corners) return std::nullopt;
    for (int k = 0; k < 4; ++k)
        if (cv::norm((*corners)[k] - quad[k]) > 2 * band) return std::nullopt;
    return corners;
}

std::optional<std::vector<cv::Point2f>> sheet_quadrilateral(const cv::Mat& paper_like, bool whole) {
    const double image_area = double(paper_like.total());
    // Paper everywhere: a scan, or nothing told apart.
    if (cv::countNonZero(paper_like) > 0.95 * image_area) return std::nullopt;
    std::vector<std::vector<cv::Point>> regions;
    cv::findContours(paper_like, regions, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Mat filled = cv::Mat::zeros(paper_like.size(), CV_8UC1);
    cv::drawContours(filled, regions, -1, 255, cv::FILLED);
    const double radius = 0.13 * std::min(paper_like.cols, paper_like.rows);
    std::vector<std::vector<cv::Point>> cores;
    cv::findContours(opened(filled, radius), cores, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    const std::vector<cv::Point>* largest = nullptr;
    double largest_area = 0;
    for (const auto& r : cores) {
        const double a = cv::contourArea(r);
        if (a > largest_area) largest_area = a, largest = &r;
    }
    if (!largest || largest_area < 0.15 * image_area || largest_area > 0.9 * image_area) return std::nullopt;
    auto quad = quadrilateral_of(*largest, filled, radius);
    if (!quad) return std::nullopt;
    if (whole) {
        cv::Mat labels, inside = cv::Mat::zeros(filled.size(), CV_8UC1);
        cv::connectedComponents(filled, labels, 8, CV_32S);
        std::vector<cv::Point> corners;
        for (const auto& p : *quad) corners.push_back(cv::Point(cvRound(p.x), cvRound(p.y)));
        cv::fillConvexPoly(inside, corners, 255);
        const int sheet = labels.at<int>(largest->front());
        const double beyond = cv::countNonZero((labels == sheet) & ~inside);
        if (beyond > 0.05 * cv::contourArea(corners)) return std::nullopt;
    }
    // No one quadrilateral holds all the paper when another large piece lies
    // outside it: a second sheet beside the first, or the part of a sheet
    // a shadow across it cuts off.
    for (const auto& r : regions) {
        const cv::Moments m = cv::moments(r);
        if (m.m00 > 0.05 * image_area &&
            cv::pointPolygonTest(*quad, cv::Point2f(float(m.m10 / m.m00), float(m.m01 / m.m00)), false) < 0)
            return std::nullopt;
    }
    return quad;
}

}  // namespace quadlift
