#include "shapes/scaled_panels.h"

#include <algorithm>

#include "shapes/page_pixels.h"

namespace quadlift {

cv::Point2f scale_point(cv::Point2f point, cv::Size from, cv::Size to) {
    const double sx = static_cast<double>(to.width) / from.width;
    const double sy = static_cast<double>(to.height) / from.height;
    return {static_cast<float>((point.x + 0.5) * sx - 0.5), static_cast<float>((point.y + 0.5) * sy - 0.5)};
}

Panels working_panels(const std::vector<Quad>& found, cv::Size found_on, cv::Size working) {
    Panels panels;
    panels.reserve(found.size());
    for (const Quad& quad : found) {
        Quad scaled;
        std::transform(quad.begin(), quad.end(), scaled.begin(),
                       [&](cv::Point2f p) { return scale_point(p, found_on, working); });
        panels.push_back(to_page_pixels(scaled, working));
    }
    return panels;
}

}  // namespace quadlift
