#include "find/find_panels.h"

#include <algorithm>

#include "find/candidates.h"
#include "find/corner_refine.h"
#include "find/frame_trace.h"
#include "find/panel_rules.h"
#include "find/quad_geometry.h"
#include "find/reading_order.h"
#include "find/reduced_page.h"
#include "find/stroke_map.h"

namespace quadlift {

namespace {

// Frames with a stroke along nearly all of each side, on paper.
std::vector<Frame> traced_frames(const StrokeMap& map, const std::vector<Quad>& outlines) {
    std::vector<Frame> frames;
    for (const auto& outline : outlines) {
        auto traced = trace_frame(map, outline);
        if (!traced) continue;
        const double weakest = *std::min_element(traced->support.begin(), traced->support.end());
        if (weakest < 0.7 || traced->outside_light < 0.75) continue;
        if (!is_convex(traced->centre_line)) continue;
        frames.push_back({traced->centre_line, weakest, traced->thickness});
    }
    return frames;
}

}  // namespace

std::vector<Quad> find_panels(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U) return {};
    const ReducedPage reduced = reduce_page(page);
    const StrokeMap map = stroke_map(reduced.grey);
    const int longest = std::max(reduced.grey.cols, reduced.grey.rows);
    const double min_side = 0.025 * longest;
    const auto outlines = enclosed_quads(map.strokes, {0, 5, 9}, min_side);
    const auto panels = keep_panels(traced_frames(map, outlines));

    std::vector<Quad> found(panels.size());
    cv::parallel_for_(cv::Range(0, int(panels.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            Quad rough;
            for (int c = 0; c < 4; ++c) rough[c] = to_page(panels[i].quad[c], reduced.scale);
            found[i] = refine_corners(page, rough, 1.5 * reduced.scale + 1,
                                      panels[i].thickness * reduced.scale);
        }
    });
    return in_reading_order(found);
}

}  // namespace quadlift
