/*
 * Measures quadrilaterals and the overlap between them. Both overlap ratios take one path: the
 * outlines are checked for convexity, the first is cut by the second's edges, and the area left is
 * divided by the union or by the first outline's own area. Corners must follow one another round
 * the outline, since sides are formed from neighbouring indices that wrap from 3 to 0.
 */
#include "find/quad_geometry.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

double quad_area(const Quad& q) {
    double a = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& p = q[i];
        const auto& n = q[(i + 1) % 4];
        a += double(p.x) * n.y - double(n.x) * p.y;
    }
    return std::abs(a) / 2;
}

std::vector<cv::Point2f> clipped(std::vector<cv::Point2f> subject, const std::vector<cv::Point2f>& clip) {
    // The sign of the clip's area makes the inside positive in `side`, whichever way round its
    // corners run.
    const double orientation = cv::contourArea(clip, true) > 0 ? 1 : -1;
    for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const cv::Point2f p = clip[e], q = clip[(e + 1) % clip.size()];
        auto side = [&](cv::Point2f r) { return orientation * ((q - p).cross(r - p)); };
        std::vector<cv::Point2f> kept;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const cv::Point2f a = subject[i], b = subject[(i + 1) % subject.size()];
            const double sa = side(a), sb = side(b);
            if (sa >= 0) kept.push_back(a);
            // Reached only when the ends lie on different sides, so the divisor cannot be zero: sa
            // = 3 and sb = -1 put the crossing 0.75 of the way from a to b.
            if ((sa >= 0) != (sb >= 0)) kept.push_back(a + (b - a) * float(sa / (sa - sb)));
        }
        subject = std::move(kept);
    }
    return subject;
}

static double overlap_area(const Quad& a, const Quad& b) {
    // Clipping holds only for convex outlines; another shape counts as overlapping nothing, which
    // makes both ratios 0.
    if (!is_convex(a) || !is_convex(b)) return 0;
    const auto common = clipped({a.begin(), a.end()}, {b.begin(), b.end()});
    return common.size() < 3 ? 0 : cv::contourArea(common);
}

double quad_iou(const Quad& a, const Quad& b) {
    const double inter = overlap_area(a, b);
    const double uni = quad_area(a) + quad_area(b) - inter;
    return uni > 0 ? inter / uni : 0;
}

double share_inside(const Quad& a, const Quad& b) {
    const double area = quad_area(a);
    return area > 0 ? overlap_area(a, b) / area : 0;
}

bool is_convex(const Quad& q) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d1 = q[(i + 1) % 4] - q[i];
        const cv::Point2f d2 = q[(i + 2) % 4] - q[(i + 1) % 4];
        const double cross = double(d1.x) * d2.y - double(d1.y) * d2.x;
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        // A repeated corner or three corners in a line give a zero cross product, and such a quad
        // counts as not convex.
        if (s == 0) return false;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

double side_length(const Quad& q, int side) {
    return cv::norm(q[(side + 1) % 4] - q[side]);
}

double elongation(const Quad& q) {
    const double w = (side_length(q, 0) + side_length(q, 2)) / 2;
    const double h = (side_length(q, 1) + side_length(q, 3)) / 2;
    const double lo = std::min(w, h);
    // A quad with no width or height gets a huge ratio instead of a division by zero, so it reads
    // as extremely long.
    return lo > 0 ? std::max(w, h) / lo : 1e9;
}

Quad scaled(const Quad& q, double factor) {
    Quad r;
    for (int i = 0; i < 4; ++i) r[i] = q[i] * float(factor);
    return r;
}

cv::Point2f centre(const Quad& q) {
    return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

}  // namespace quadlift
