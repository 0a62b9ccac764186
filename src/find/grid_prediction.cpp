#include "find/grid_prediction.h"

#include <algorithm>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/frame_trace.h"
#include "find/quad_geometry.h"

namespace quadlift {

namespace {

Line side_line(const Quad& q, int side) {
    const cv::Point2f a = q[side], b = q[(side + 1) % 4];
    const cv::Point2f d = b - a;
    return {a, d * float(1 / cv::norm(d))};
}

// Signed distance of p from the line, along the line's left normal.
double across(const Line& l, cv::Point2f p) {
    const cv::Point2f d = p - l.point;
    return double(d.x) * l.direction.y - double(d.y) * l.direction.x;
}

// Whether b lies in a's band between two opposite sides (0/2: a row; 1/3: a
// column), overlapping it by more than half of the smaller.
bool same_band(const Quad& a, const Quad& b, int first_side) {
    const Line l = side_line(a, first_side);
    auto extent = [&](const Quad& q) {
        double lo = 1e18, hi = -1e18;
        for (const auto& p : q) {
            lo = std::min(lo, across(l, p));
            hi = std::max(hi, across(l, p));
        }
        return std::pair{lo, hi};
    };
    const auto [alo, ahi] = extent(a);
    const auto [blo, bhi] = extent(b);
    const double overlap = std::min(ahi, bhi) - std::max(alo, blo);
    return overlap > 0.5 * std::min(ahi - alo, bhi - blo);
}

std::optional<Quad> cell(const Quad& in_row, const Quad& in_column) {
    const Line top = side_line(in_row, 0), bottom = side_line(in_row, 2);
    const Line left = side_line(in_column, 3), right = side_line(in_column, 1);
    auto tl = crossing(top, left), tr = crossing(top, right);
    auto br = crossing(bottom, right), bl = crossing(bottom, left);
    if (!tl || !tr || !br || !bl) return std::nullopt;
    Quad q{*tl, *tr, *br, *bl};
    if (!is_convex(q)) return std::nullopt;
    return q;
}

}  // namespace

std::vector<Quad> predicted_cells(const std::vector<Quad>& found) {
    std::vector<Quad> cells;
    if (found.size() < 2) return cells;
    for (size_t r = 0; r < found.size(); ++r)
        for (size_t c = 0; c < found.size(); ++c) {
            if (r == c || same_band(found[r], found[c], 0) || same_band(found[r], found[c], 1))
                continue;
            auto q = cell(found[r], found[c]);
            if (!q) continue;
            // Only a cell that the row and the column both pass through, with
            // no found panel on it already, and none predicted twice.
            bool taken = false;
            for (const auto& f : found) taken = taken || quad_iou(*q, f) > 0.05 || share_inside(f, *q) > 0.05;
            for (const auto& other : cells) taken = taken || quad_iou(*q, other) > 0.5;
            if (taken) continue;
            const double a = quad_area(*q);
            if (a < 0.3 * std::min(quad_area(found[r]), quad_area(found[c]))) continue;
            cells.push_back(*q);
        }
    return cells;
}

}  // namespace quadlift
