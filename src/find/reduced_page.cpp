/*
 * Shrinks a page to the working size, takes its darkest and brightest channels, and converts
 * points and quads between the two pixel grids. The converters need the scale returned with the
 * reduced page. A page already small enough keeps its size, with scale 1.
 */
#include "find/reduced_page.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

ReducedPage reduce_page(const cv::Mat& page) {
    ReducedPage out;
    const int longest = std::max(page.cols, page.rows);
    out.scale = std::max(1.0, double(longest) / reduced_long_side);
    const cv::Size size(std::max(1, int(std::lround(page.cols / out.scale))),
                        std::max(1, int(std::lround(page.rows / out.scale))));
    // Rounding to whole pixels shifts the ratio, so it is taken again from the real width: 1000 by
    // 3601 first gives 2.0006, then a width of 500 and a scale of exactly 2.
    out.scale = double(page.cols) / size.width;
    cv::Mat small;
    if (size == page.size()) {
        small = page;
    } else {
        // Area averaging by a whole factor first takes OpenCV's fast path;
        // the last, small step to the exact size costs little.
        const int whole = int(out.scale);
        if (whole >= 2) {
            cv::Mat step;
            cv::resize(page, step, {}, 1.0 / whole, 1.0 / whole, cv::INTER_AREA);
            cv::resize(step, small, size, 0, 0, cv::INTER_AREA);
        } else {
            cv::resize(page, small, size, 0, 0, cv::INTER_AREA);
        }
    }
    if (small.channels() == 1) {
        // `small` may still share the caller's pixels here, so they are copied; `grey` and `light`
        // then share one buffer, and writing to one changes both.
        out.grey = small.clone();
        out.light = out.grey;
    } else {
        cv::Mat channels[4];
        cv::split(small, channels);
        out.grey = cv::min(channels[0], channels[1]);
        out.grey = cv::min(out.grey, channels[2]);
        out.light = cv::max(channels[0], channels[1]);
        out.light = cv::max(out.light, channels[2]);
    }
    return out;
}

cv::Point2f to_page(cv::Point2f reduced, double scale) {
    // The half pixel moves between pixel centres and edges: at scale 2, reduced 0 maps to 0.5,
    // midway between page pixels 0 and 1.
    return {float((reduced.x + 0.5) * scale - 0.5), float((reduced.y + 0.5) * scale - 0.5)};
}

cv::Point2f to_reduced(cv::Point2f page, double scale) {
    return {float((page.x + 0.5) / scale - 0.5), float((page.y + 0.5) / scale - 0.5)};
}

Quad to_page(const Quad& reduced, double scale) {
    Quad q;
    for (int c = 0; c < 4; ++c) q[c] = to_page(reduced[c], scale);
    return q;
}

Quad to_reduced(const Quad& page, double scale) {
    Quad q;
    for (int c = 0; c < 4; ++c) q[c] = to_reduced(page[c], scale);
    return q;
}

}  // namespace quadlift
