#include "find/candidates.h"

#include <cmath>
#include <map>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/panel_rules.h"
#include "find/quad_geometry.h"

namespace quadlift {

std::optional<Quad> four_corner_outline(const std::vector<cv::Point>& points) {
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    const double perimeter = cv::arcLength(hull, true);
    for (double share : {0.01, 0.02, 0.035, 0.05, 0.08}) {
        std::vector<cv::Point> poly;
        cv::approxPolyDP(hull, poly, share * perimeter, true);
        if (poly.size() < 4) break;
        if (poly.size() != 4) continue;
        const Quad q = sort_corners({cv::Point2f(poly[0]), cv::Point2f(poly[1]), cv::Point2f(poly[2]),
                                     cv::Point2f(poly[3])});
        if (is_convex(q)) return q;
    }
    return std::nullopt;
}

namespace {

// A paper region enclosed by one connected piece of ink.
struct Hole {
    int contour;
    double area;
    std::optional<Quad> quad;
};

// Outlines found with strokes bridged across gaps up to `bridge` pixels.
std::vector<Quad> quads_at_bridge(const cv::Mat& strokes, int bridge, double min_side) {
    const double image_area = double(strokes.total());
    const double min_area = 0.1 * min_side * min_side;
    std::vector<Quad> found;
    cv::Mat ink = strokes.clone();
    if (bridge > 0)
        cv::morphologyEx(strokes, ink, cv::MORPH_CLOSE,
                         cv::getStructuringElement(cv::MORPH_ELLIPSE, {bridge, bridge}));
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> tree;
    cv::findContours(ink, contours, tree, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
    std::vector<int> depth(contours.size(), 0);
    for (size_t i = 0; i < contours.size(); ++i)
        for (int p = tree[i][3]; p >= 0; p = tree[p][3]) ++depth[i];

    // Holes grouped by the ink that encloses them: a frame with drawings
    // touching it encloses several pieces of its panel.
    std::map<int, std::vector<Hole>> by_ink;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (depth[i] % 2 == 0) continue;
        // Ink islands inside count as the region's own: a frame drawn
        // inside a panel is still the panel's.
        const double area = cv::contourArea(contours[i]);
        if (area < min_area) continue;
        Hole hole{int(i), area, std::nullopt};
        const cv::Rect box = cv::boundingRect(contours[i]);
        if (std::min(box.width, box.height) >= min_side && box.area() < 0.97 * image_area)
            hole.quad = four_corner_outline(contours[i]);
        by_ink[tree[i][3]].push_back(hole);
    }

    auto add = [&](const std::vector<const Hole*>& holes) {
        std::vector<cv::Point> points;
        double area = 0;
        for (const Hole* h : holes) {
            points.insert(points.end(), contours[h->contour].begin(), contours[h->contour].end());
            area += h->area;
        }
        if (points.size() < 4) return;
        const cv::Rect box = cv::boundingRect(points);
        if (std::min(box.width, box.height) < min_side || box.area() > 0.97 * image_area) return;
        auto quad = holes.size() == 1 ? holes[0]->quad : four_corner_outline(points);
        // Strokes and drawings take part of a panel; a ring of paper
        // around other frames (a page border) is mostly not its own.
        if (quad && area >= 0.45 * quad_area(*quad)) found.push_back(*quad);
    };
    for (const auto& [ink_id, holes] : by_ink) {
        std::vector<const Hole*> all, unflat;
        for (const auto& h : holes) {
            if (h.quad) add({&h});
            all.push_back(&h);
            if (!h.quad || elongation(*h.quad) <= flat_elongation) unflat.push_back(&h);
        }
        if (all.size() > 1) add(all);
        if (unflat.size() > 1 && unflat.size() < all.size()) add(unflat);
    }
    return found;
}

// A filled frame with one corner lost (a glare as pale as the paper over
// it) has five sides, one of them short: its corner is where the two sides
// beside the short one meet.
std::optional<Quad> with_corner_restored(const std::vector<cv::Point>& contour) {
    std::vector<cv::Point> hull;
    cv::convexHull(contour, hull);
    std::vector<cv::Point> poly;
    cv::approxPolyDP(hull, poly, 0.01 * cv::arcLength(hull, true), true);
    if (poly.size() != 5) return std::nullopt;
    auto at = [&](size_t i) { return cv::Point2f(poly[i % 5]); };
    auto length = [&](size_t i) { return cv::norm(at(i + 1) - at(i)); };
    size_t cut = 0;
    for (size_t i = 1; i < 5; ++i)
        if (length(i) < length(cut)) cut = i;
    // The cut is short beside both sides it joins.
    if (length(cut) > 0.5 * std::min(length(cut + 4), length(cut + 1))) return std::nullopt;
    const cv::Point2f a = at(cut + 4), b = at(cut), c = at(cut + 1), d = at(cut + 2);
    const cv::Point2f u = b - a, v = d - c;
    const float across = u.x * v.y - u.y * v.x;
    if (std::abs(across) < 1e-3f * float(cv::norm(u) * cv::norm(v))) return std::nullopt;
    const float t = ((c.x - a.x) * v.y - (c.y - a.y) * v.x) / across;
    if (t < 1) return std::nullopt;  // the sides meet beyond the cut, not before it
    const Quad q = sort_corners({a + u * t, d, at(cut + 3), a});
    if (!is_convex(q)) return std::nullopt;
    return q;
}

}  // namespace

std::vector<Quad> filled_quads(const cv::Mat& strokes, double min_side) {
    cv::Mat ink;
    cv::morphologyEx(strokes, ink, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(ink, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    const double image_area = double(strokes.total());
    std::vector<Quad> found;
    for (const auto& c : contours) {
        const cv::Rect box = cv::boundingRect(c);
        if (std::min(box.width, box.height) < min_side || box.area() > 0.9 * image_area) continue;
        auto quad = four_corner_outline(c);
        // The piece of ink itself is four-sided: its outline hugs the quad.
        if (!quad || std::abs(cv::contourArea(c)) < 0.95 * quad_area(*quad)) continue;
        if (const auto restored = with_corner_restored(c)) quad = restored;
        // ... and fills it mostly: a frame with a band of tone laid over one
        // side is still mostly paper inside.
        cv::Mat inside = cv::Mat::zeros(box.size(), CV_8UC1);
        cv::fillPoly(inside, std::vector<std::vector<cv::Point>>{c}, 255, cv::LINE_8, 0, -box.tl());
        const int area = cv::countNonZero(inside);
        inside &= ink(box);
        if (cv::countNonZero(inside) >= 0.6 * area) found.push_back(*quad);
    }
    return found;
}

std::vector<Quad> enclosed_quads(const cv::Mat& strokes, const std::vector<int>& bridges,
                                 double min_side) {
    // Each gap width on its own, side by side; results kept in their order.
    std::vector<std::vector<Quad>> per_bridge(bridges.size());
    cv::parallel_for_(cv::Range(0, int(bridges.size())), [&](const cv::Range& range) {
        for (int level = range.start; level < range.end; ++level)
            per_bridge[level] = quads_at_bridge(strokes, bridges[level], min_side);
    });
    std::vector<Quad> found;
    for (const auto& level : per_bridge) found.insert(found.end(), level.begin(), level.end());
    return found;
}

}  // namespace quadlift
