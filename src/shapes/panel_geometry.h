#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include <opencv2/core/types.hpp>

#include "shapes/panel.h"

namespace quadlift {

// Intersection over union of two panels' areas, 0 when either has none.
// Outlines are taken as their convex hulls, so a panel whose corners were
// clicked in a crossing order still counts by the area it spans.
double panel_overlap(const Panel& a, const Panel& b);

// One corner of one panel.
struct CornerRef {
    std::size_t panel;
    std::size_t corner;
};

// The corner nearest to `at` among those no farther than `reach`, distances
// measured after `place` moves each corner (page to screen, for instance).
// On a tie the later panel wins, and within a panel the later corner.
template <typename Place>
std::optional<CornerRef> nearest_corner(const Panels& panels, cv::Point2d at, double reach, Place place) {
    std::optional<CornerRef> best;
    double best_distance = reach;
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (std::size_t k = 0; k < panels[i].box.size(); ++k) {
            const cv::Point2d d = place(cv::Point2d(panels[i].box[k])) - at;
            const double distance = std::hypot(d.x, d.y);
            if (distance <= best_distance) {
                best_distance = distance;
                best = CornerRef{i, k};
            }
        }
    return best;
}

// The smallest panel whose outline holds the page point (on its edge
// included); on equal areas the later panel.
std::optional<std::size_t> smallest_panel_at(const Panels& panels, cv::Point2d at);

}  // namespace quadlift
