#include "find/find_panels.h"

#include <algorithm>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/candidates.h"
#include "find/corner_refine.h"
#include "find/frame_trace.h"
#include "find/grid_prediction.h"
#include "find/joined_panels.h"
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
    // Clearly better supported first; otherwise the one found with the least
    // gap bridging, whose corners bridging has not rounded off.
    auto grade = [](const Traced& t) { return int(t.support * 20); };
    std::stable_sort(traced.begin(), traced.end(),
                     [&](const Traced& a, const Traced& b) { return grade(a) > grade(b); });
    std::vector<Traced> unique;
    for (const auto& t : traced) {
        bool seen = false;
        for (const auto& u : unique) seen = seen || quad_iou(t.inner, u.inner) > 0.85;
        if (!seen) unique.push_back(t);
    }
    return unique;
}

// Each outline's corners where its frame strokes' centre lines meet, on the
// page itself.
std::vector<Frame> refined_frames(const cv::Mat& page, const std::vector<Traced>& outlines,
                                  double s) {
    std::vector<Frame> frames(outlines.size());
    cv::parallel_for_(cv::Range(0, int(outlines.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const RefinedQuad r = refine_corners(page, to_page(outlines[i].inner, s), 1.5 * s + 1,
                                                 (outlines[i].band + 1.5) * s + 2);
            frames[i] = {r.quad, outlines[i].support, std::max(1.0, r.stroke_width)};
        }
    });
    return frames;
}

// A frame around `around` (page pixels, on the strokes' centre lines to
// within `slack`), measured at `corners` corners or more.
std::optional<Quad> frame_near(const cv::Mat& page, const Quad& around, double slack, int corners) {
    const RefinedQuad r = refine_corners(page, around, slack, slack);
    if (r.corners_moved < corners || r.evidence <= 0.6 || !is_convex(r.quad) ||
        quad_iou(r.quad, around) <= 0.9)
        return std::nullopt;
    return r.quad;
}

// Strokes across a gutter can join two panels into one outline, larger than
// the page's usual panel: split it where a gutter runs right across, when
// both sides are frames.
std::vector<Quad> apart_at_gutters(const cv::Mat& page, const cv::Mat& strokes,
                                   const std::vector<Frame>& kept, double s) {
    std::vector<double> areas;
    for (const auto& f : kept) areas.push_back(quad_area(f.quad));
    std::sort(areas.begin(), areas.end());
    const double usual = areas.empty() ? 0 : areas[areas.size() / 2];
    cv::Mat widened;
    if (!kept.empty()) cv::dilate(strokes, widened, cv::Mat());
    std::vector<Quad> found;
    for (const auto& f : kept) {
        if (!is_convex(f.quad)) continue;
        std::vector<Quad> parts;
        if (kept.size() <= 2 || quad_area(f.quad) >= 1.6 * usual)
            for (const Quad& part : split_at_gutter(widened, to_reduced(f.quad, s)))
                if (auto p = frame_near(page, to_page(part, s), 3 * s + 3, 3);
                    p && elongation(*p) <= flat_elongation)
                    parts.push_back(*p);
        if (parts.size() == 2) found.insert(found.end(), parts.begin(), parts.end());
        else found.push_back(f.quad);
    }
    return found;
}

// Panels of a grid found where its rows and columns meet, on the sheet.
std::vector<Quad> missed_grid_cells(const cv::Mat& page, const std::vector<cv::Point>& sheet,
                                    const std::vector<Quad>& found, double s) {
    std::vector<Quad> more;
    for (const Quad& cell : predicted_cells(found)) {
        if (!sheet.empty() && cv::pointPolygonTest(sheet, centre(to_reduced(cell, s)), false) < 0)
            continue;
        // The lines of a grid pass through the strokes' centres: look a
        // little either side for a frame at all four corners.
        if (auto p = frame_near(page, cell, 2 * s + 2, 4)) more.push_back(*p);
    }
    return more;
}

}  // namespace

std::vector<Quad> find_panels(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U) return {};
    const ReducedPage reduced = reduce_page(page);
    const double s = reduced.scale;
    const StrokeMap map = stroke_map(reduced.grey);
    const double min_side = 0.04 * std::max(reduced.grey.cols, reduced.grey.rows);
    const auto sheet = sheet_outline(reduced.grey, reduced.light, map.paper);
    const auto outlines =
        traced_outlines(map, sheet, enclosed_quads(map.strokes, {0, 5, 9, 15}, min_side));
    const auto kept = keep_panels(refined_frames(page, outlines, s));
    std::vector<Quad> found = apart_at_gutters(page, map.strokes, kept, s);
    const auto more = missed_grid_cells(page, sheet, found, s);
    found.insert(found.end(), more.begin(), more.end());
    // Refining can pull a weak outline onto noise; none shrinks that far.
    std::erase_if(found, [&](const Quad& q) {
        double shortest = side_length(q, 0);
        for (int i = 1; i < 4; ++i) shortest = std::min(shortest, side_length(q, i));
        return shortest < 0.8 * min_side * s;
    });
    return in_reading_order(found);
}

}  // namespace quadlift
