#include "find/page_outlines.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "find/panel_rules.h"
#include "find/quad_geometry.h"

namespace quadlift {

namespace {

// The shortest way between the two outlines' centre lines; none where they
// overlap.
double paper_between(const Quad& a, const Quad& b) {
    if (share_inside(a, b) > 0 || share_inside(b, a) > 0) return 0;
    auto nearest = [](const Quad& from, const Quad& to) {
        const std::vector<cv::Point2f> outline(to.begin(), to.end());
        double d = 1e18;
        for (const auto& p : from) d = std::min(d, std::abs(cv::pointPolygonTest(outline, p, true)));
        return d;
    };
    return std::min(nearest(a, b), nearest(b, a));
}

}  // namespace

std::vector<size_t> lone_frames(const std::vector<Candidate>& all, const std::vector<double>& probability,
                                const std::vector<size_t>& taken) {
    std::vector<size_t> lone;
    if (taken.size() < 2) return lone;
    std::vector<double> weights;
    for (size_t t : taken) weights.push_back(all[t].weight());
    std::nth_element(weights.begin(), weights.begin() + weights.size() / 2, weights.end());
    const double usual = weights[weights.size() / 2];
    // Paper between the two outlines' strokes.
    auto apart = [](const Candidate& a, const Candidate& b) {
        return paper_between(a.quad, b.quad) > std::max(a.thickness, b.thickness) + 2;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Candidate& c = all[i];
        if (probability[i] >= panel_probability || probability[i] < lone_frame_probability) continue;
        if (c.support < 0.98 || c.weight() < 0.8 * usual || c.weight() > 1.25 * usual || c.cut || c.ruled ||
            c.divided)
            continue;
        if (elongation(c.quad) > flat_elongation) continue;
        bool clear = true;
        for (size_t t : taken) clear = clear && apart(c, all[t]);
        for (size_t l : lone) clear = clear && !overlapping(c.quad, all[l].quad);
        // Nothing drawn in it that closes (a form's fields, a box of the
        // drawing); no stroke shared with an outline beside it, and no box
        // beside it closer than its strokes (a table's, a header's or a
        // form's cells); inside no other likely outline.
        for (size_t j = 0; j < all.size() && clear; ++j) {
            if (j == i) continue;
            const Candidate& o = all[j];
            if (inside(o, c)) {
                clear = false;
            } else if (inside(c, o)) {
                clear = probability[j] < lone_frame_probability;
            } else {
                const bool beside = share_inside(c.quad, o.quad) < 0.5 && share_inside(o.quad, c.quad) < 0.5;
                clear = !share_a_stroke({c.quad, c.support, c.thickness}, {o.quad, o.support, o.thickness}) &&
                        !(beside && !apart(c, o));
            }
        }
        if (clear) lone.push_back(i);
    }
    return lone;
}

}  // namespace quadlift
