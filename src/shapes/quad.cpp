/*
 * Puts four corners in a fixed order by sorting them by angle around their mean point, then
 * turning the ring.
 */
#include "shapes/quad.h"

#include <algorithm>
#include <cmath>

namespace quadlift {

float get_angle(cv::Point2f p, cv::Point2f c) { return std::atan2(p.y - c.y, p.x - c.x); }

Quad sort_corners(const Quad& points) {
    const cv::Point2f sum = ((points[0] + points[1]) + points[2]) + points[3];
    const cv::Point2f centre(sum.x / 4.0f, sum.y / 4.0f);

    Quad sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [&](cv::Point2f a, cv::Point2f b) {
        return get_angle(a, centre) < get_angle(b, centre);
    });
    // For corners (0,0), (10,0), (10,8) and (0,8) the sums are 0, 10, 18 and 8, so (0,0) leads.
    const auto first = std::min_element(sorted.begin(), sorted.end(), [](cv::Point2f a, cv::Point2f b) {
        return a.x + a.y < b.x + b.y;
    });
    std::rotate(sorted.begin(), first, sorted.end());
    return sorted;
}

}  // namespace quadlift
