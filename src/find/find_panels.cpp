#include "find/find_panels.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "find/candidates.h"
#include "find/corner_refine.h"
#include "find/frame_trace.h"
#include "find/grid_prediction.h"
#include "find/panel_rules.h"
#include "find/quad_geometry.h"
#include "find/reading_order.h"
#include "find/reduced_page.h"
#include "find/sheet_area.h"
#include "find/stroke_map.h"

namespace quadlift {

namespace {

struct Traced {
    Quad inner;  // reduced pixels, the frame's inner edge
    double support;
    double band;  // reduced pixels, the stroke (or strokes merged by reduction)
};

// Outlines with a stroke along nearly all of each side, on paper; one of each
// when several gap widths found the same.
std::vector<Traced> traced_outlines(const StrokeMap& map, const std::vector<cv::Point>& sheet,
                                    const std::vector<Quad>& outlines) {
    auto on_sheet = [&](const Quad& q) {
        if (sheet.empty()) return true;
        return cv::pointPolygonTest(sheet, centre(q), false) >= 0;
    };
    std::vector<Traced> traced;
    for (const auto& outline : outlines) {
        if (!on_sheet(outline)) continue;
        auto t = trace_frame(map, outline);
        if (!t) continue;
        const double weakest = *std::min_element(t->support.begin(), t->support.end());
        if (weakest < 0.7 || t->outside_light < 0.75) continue;
        if (!is_convex(t->centre_line)) continue;
        traced.push_back({outline, weakest, t->thickness});
    }
    std::sort(traced.begin(), traced.end(),
              [](const Traced& a, const Traced& b) { return a.support > b.support; });
    std::vector<Traced> unique;
    for (const auto& t : traced) {
        bool seen = false;
        for (const auto& u : unique) seen = seen || quad_iou(t.inner, u.inner) > 0.85;
        if (!seen) unique.push_back(t);
    }
    return unique;
}

}  // namespace

std::vector<Quad> find_panels(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U) return {};
    const ReducedPage reduced = reduce_page(page);
    const StrokeMap map = stroke_map(reduced.grey);
    const int longest = std::max(reduced.grey.cols, reduced.grey.rows);
    const double min_side = 0.04 * longest;
    const auto sheet = sheet_outline(reduced.grey, reduced.light, map.paper);
    const auto outlines = traced_outlines(map, sheet, enclosed_quads(map.strokes, {0, 5, 9}, min_side));

    const double s = reduced.scale;
    std::vector<Frame> frames(outlines.size());
    cv::parallel_for_(cv::Range(0, int(outlines.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            Quad inner;
            for (int c = 0; c < 4; ++c) inner[c] = to_page(outlines[i].inner[c], s);
            const RefinedQuad r =
                refine_corners(page, inner, 1.5 * s + 1, (outlines[i].band + 1.5) * s + 2);
            frames[i] = {r.quad, outlines[i].support, std::max(1.0, r.stroke_width)};
        }
    });
    std::vector<Quad> found;
    for (const auto& f : keep_panels(frames))
        if (is_convex(f.quad)) found.push_back(f.quad);
    for (const Quad& cell : predicted_cells(found)) {
        Quad reduced_cell;
        for (int c = 0; c < 4; ++c) reduced_cell[c] = to_reduced(cell[c], s);
        if (!sheet.empty() && cv::pointPolygonTest(sheet, centre(reduced_cell), false) < 0) continue;
        // The lines of a grid pass through the strokes' centres: look a
        // little either side for a frame at all four corners.
        const RefinedQuad r = refine_corners(page, cell, 2 * s + 2, 2 * s + 2);
        if (r.corners_moved == 4 && r.evidence > 0.6 && is_convex(r.quad) &&
            quad_iou(r.quad, cell) > 0.9)
            found.push_back(r.quad);
    }
    return in_reading_order(found);
}

}  // namespace quadlift
