/*
 * Groups outlines into rows and orders each row from left to right, measuring in coordinates
 * turned back by the outlines' mean tilt. Only the measurements are turned; the quads come out
 * with their corners unchanged. Indices are sorted by vertical middle before grouping, so rows are
 * opened from the top down and need no sorting afterwards.
 */
#include "find/reading_order.h"

#include <algorithm>
#include <cmath>

#include "find/quad_geometry.h"

namespace quadlift {

namespace {

// Adds the top and bottom sides up as vectors, so longer sides weigh more and angles near ±180
// degrees do not average to nonsense. With no quads both sums are 0 and so is the tilt.
double mean_tilt(const std::vector<Quad>& quads) {
    double s = 0, c = 0;
    for (const auto& q : quads)
        for (int side : {0, 2}) {
            // The bottom side is taken from corner 3 to corner 2, the same way as the top; taken
            // in corner order it would cancel the top out.
            const cv::Point2f d = side == 0 ? q[1] - q[0] : q[2] - q[3];
            const double a = std::atan2(d.y, d.x);
            s += std::sin(a) * cv::norm(d);
            c += std::cos(a) * cv::norm(d);
        }
    return std::atan2(s, c);
}

struct Extent {
    double top, bottom, x;
};

}  // namespace

std::vector<Quad> in_reading_order(std::vector<Quad> quads) {
    const double tilt = mean_tilt(quads);
    const double cs = std::cos(-tilt), sn = std::sin(-tilt);
    std::vector<Extent> ext;
    for (const auto& q : quads) {
        Extent e{1e18, -1e18, 0};
        for (const auto& p : q) {
            const double y = sn * p.x + cs * p.y;
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
        const cv::Point2f c = centre(q);
        e.x = cs * c.x - sn * c.y;
        ext.push_back(e);
    }
    std::vector<size_t> idx(quads.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        return ext[a].top + ext[a].bottom < ext[b].top + ext[b].bottom;
    });
    std::vector<std::vector<size_t>> rows;
    for (size_t i : idx) {
        bool placed = false;
        for (auto& row : rows) {
            for (size_t j : row) {
                const double overlap = std::min(ext[i].bottom, ext[j].bottom) -
                                       std::max(ext[i].top, ext[j].top);
                const double smaller = std::min(ext[i].bottom - ext[i].top,
                                                ext[j].bottom - ext[j].top);
                // Heights of 100 and 40 need more than 20 in common. One such member is enough to
                // join, so two outlines in a row may not overlap each other directly, and the
                // uppermost row that fits wins.
                if (overlap > 0.5 * smaller) {
                    row.push_back(i);
                    placed = true;
                    break;
                }
            }
            if (placed) break;
        }
        if (!placed) rows.push_back({i});
    }
    std::vector<Quad> out;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [&](size_t a, size_t b) { return ext[a].x < ext[b].x; });
        for (size_t i : row) out.push_back(quads[i]);
    }
    return out;
}

}  // namespace quadlift
