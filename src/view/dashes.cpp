/*
 * Cuts a closed outline into dash segments and draws them with OpenCV. dashes_round walks the
 * sides in order, carrying its place in the pattern from one to the next, and draw_dashed_outline
 * scales the pattern by the thickness.
 */
#include "view/dashes.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

std::vector<Dash> dashes_round(const std::vector<cv::Point2d>& outline, double on, double off) {
    std::vector<Dash> dashes;
    // A positive `on` also keeps the period above zero, which fmod and the loop's progress need.
    if (outline.empty() || on <= 0.0) return dashes;
    const double period = on + std::max(off, 0.0);
    double phase = 0.0;  // how far into the period the current side starts
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const cv::Point2d a = outline[k];
        const cv::Point2d b = outline[(k + 1) % outline.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Repeated points make a side without direction; skipping it avoids dividing by zero.
        if (length <= 0.0) continue;
        const cv::Point2d along = (b - a) / length;
        double at = 0.0;
        while (at < length) {
            const double into = std::fmod(phase + at, period);
            if (into < on) {
                const double end = std::min(length, at + (on - into));
                // A dash that reaches a corner is cut there and goes on along the next side as a
                // separate piece. With 6 on and 4 off, a side of 8 ends 2 into the gap, so the
                // next side starts with the remaining 2 of gap.
                dashes.emplace_back(a + along * at, a + along * end);
                at = end;
            } else {
                at += period - into;
            }
        }
        phase = std::fmod(phase + length, period);
    }
    return dashes;
}

void draw_dashed_outline(cv::Mat& canvas, const std::vector<cv::Point2d>& outline, const cv::Scalar& colour,
                         int thickness, int line_type, int shift) {
    const double unit = 1 << shift;
    const auto fixed = [unit](cv::Point2d p) {
        return cv::Point(static_cast<int>(std::lround(p.x * unit)), static_cast<int>(std::lround(p.y * unit)));
    };
    for (const auto& [a, b] : dashes_round(outline, dash_on * thickness, dash_off * thickness))
        cv::line(canvas, fixed(a), fixed(b), colour, thickness, line_type, shift);
}

}  // namespace quadlift
