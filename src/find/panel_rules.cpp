/*
 * Decides whether two frames run along one drawn line by trying each side of the first against
 * each side of the second. A pair passes when each side's midpoint lies close to the line through
 * the other and at least half of one of them runs alongside the other. The search stops at the
 * first passing pair.
 */
#include "find/panel_rules.h"

#include <cmath>

#include "find/quad_geometry.h"

namespace quadlift {

namespace {

// Cross product over the length of a→b, so the line counts as endless; a and b must differ, as
// that length is the divisor.
double distance_to_line(cv::Point2f p, cv::Point2f a, cv::Point2f b) {
    const cv::Point2f d = b - a;
    const double len = cv::norm(d);
    return std::abs(double(d.x) * (p.y - a.y) - double(d.y) * (p.x - a.x)) / len;
}

// Share of segment a1→a2 that lies alongside segment b1→b2 (projected on it).
double overlap_share(cv::Point2f a1, cv::Point2f a2, cv::Point2f b1, cv::Point2f b2) {
    const cv::Point2f d = b2 - b1;
    const double len = cv::norm(d);
    const cv::Point2f u = d * float(1 / len);
    auto t = [&](cv::Point2f p) { return double((p - b1).dot(u)); };
    const double lo = std::max(std::min(t(a1), t(a2)), 0.0);
    const double hi = std::min(std::max(t(a1), t(a2)), len);
    const double own = std::abs(t(a2) - t(a1));
    return own > 0 ? std::max(0.0, hi - lo) / own : 0;
}

}  // namespace

bool share_a_stroke(const Frame& a, const Frame& b, int* side_of_a, int* side_of_b) {
    const double near = std::max(2.0, 0.8 * std::max(a.thickness, b.thickness) + 1);
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a1 = a.quad[i], a2 = a.quad[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
            const cv::Point2f b1 = b.quad[j], b2 = b.quad[(j + 1) % 4];
            const cv::Point2f mid = (a1 + a2) * 0.5f;
            if (distance_to_line(mid, b1, b2) > near) continue;
            if (distance_to_line((b1 + b2) * 0.5f, a1, a2) > near) continue;
            // The larger share decides, so a short side along part of a long one passes: 100
            // pixels beside 300 give 1 and 0.33.
            if (std::max(overlap_share(a1, a2, b1, b2), overlap_share(b1, b2, a1, a2)) < 0.5)
                continue;
            if (side_of_a) *side_of_a = i;
            if (side_of_b) *side_of_b = j;
            return true;
        }
    }
    return false;
}

}  // namespace quadlift
