#include "find/find_panels.h"

#include <algorithm>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/candidates.h"
#include "find/corner_refine.h"
#include "find/dark_areas.h"
#include "find/divider.h"
#include "find/frame_trace.h"
#include "find/grid_prediction.h"
#include "find/page_tilt.h"
#include "find/panel_choice.h"
#include "find/quad_geometry.h"
#include "find/reading_order.h"
#include "find/reduced_page.h"
#include "find/sheet_area.h"
#include "find/stroke_map.h"
#include "find/straight_strokes.h"

namespace quadlift {

namespace {

// The reduced page turned so that its frames run across and down, with its
// straight strokes.
struct UprightPage {
    Upright turn;
    StrokeMap map;  // strokes: the straight ones only
    StraightStrokes lines;
    cv::Mat strokes;  // all of them
    cv::Mat solid;    // strokes and dark areas: what a filled frame is made of
    std::vector<cv::Point> sheet;  // upright; empty on a scan
};

UprightPage upright_page(const ReducedPage& reduced) {
    const StrokeMap map = stroke_map(reduced.grey);
    const auto sheet = sheet_outline(reduced.grey, reduced.light, map.paper);
    UprightPage up;
    cv::Mat on_sheet;
    if (!sheet.empty()) {
        on_sheet = cv::Mat::zeros(map.ink.size(), CV_8UC1);
        cv::fillConvexPoly(on_sheet, sheet, 255);
    }
    up.turn = upright_turn(map.ink.size(), page_tilt(map.strokes, on_sheet));
    up.map.ink = turned(map.ink, up.turn, cv::INTER_LINEAR);
    up.map.paper = turned(map.paper, up.turn, cv::INTER_LINEAR);
    up.strokes = turned(map.strokes, up.turn, cv::INTER_NEAREST);
    up.solid = turned(map.strokes | dark_areas(reduced.grey), up.turn, cv::INTER_NEAREST);
    const cv::Mat& strokes = up.strokes;
    // A line is at least as long as a quarter of the smallest panel's side.
    const int min_run = std::max(12, std::max(strokes.cols, strokes.rows) / 70);
    up.lines = straight_strokes(strokes, up.map.ink, map.threshold, min_run);
    up.map.strokes = up.lines.map;
    for (const auto& p : sheet) up.sheet.push_back(apply(up.turn.forward, cv::Point2f(p)));
    return up;
}

// The quad with each side moved inwards by `by` pixels (outwards when
// negative); corners clockwise.
Quad shrunk(const Quad& q, double by) {
    std::array<Line, 4> sides;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = q[(i + 1) % 4] - q[i];
        const double len = cv::norm(d);
        if (len < 1e-6) return q;
        const cv::Point2f along = d * float(1 / len), inward(-along.y, along.x);
        sides[i] = {q[i] + inward * float(by), along};
    }
    Quad out;
    for (int i = 0; i < 4; ++i) {
        auto p = crossing(sides[(i + 3) % 4], sides[i]);
        if (!p) return q;
        out[i] = *p;
    }
    return out;
}

// The outline with a straight stroke along nearly all of each side, on paper.
std::optional<Candidate> traced_outline(const UprightPage& up, const Quad& outline, Division* division) {
    if (!up.sheet.empty() && cv::pointPolygonTest(up.sheet, centre(outline), false) < 0) return std::nullopt;
    auto t = trace_frame(up.map, outline);
    if (!t) return std::nullopt;
    const double weakest = *std::min_element(t->support.begin(), t->support.end());
    if (weakest < 0.7 || t->outside_light < 0.75) return std::nullopt;
    if (!is_convex(t->centre_line)) return std::nullopt;
    // The frame's inner edge from the sides fitted along their whole
    // length: a label box or a drawing in a corner bends the outline of
    // the paper there, not the frame.
    // Refining looks from a little inside that edge, on paper.
    Candidate c{t->centre_line, shrunk(t->centre_line, t->thickness / 2 + 2.5), weakest,
                t->thickness, t->weight};
    *division = divided_cleanly(up.lines, up.strokes, c.quad, 0.6 * c.weight(), c.thickness);
    c.divided = division->divided;
    c.captioned = division->strip;
    c.divided_through = division->through;
    return c;
}

// Traced outlines, and the cells their dividing lines cut them into: the
// drawing in a panel can split its paper into pieces no outline follows
// whole, while the frames and the lines between them still run straight.
std::vector<Candidate> traced_outlines(const UprightPage& up, const std::vector<Quad>& outlines,
                                       double min_side) {
    std::vector<Candidate> traced;
    for (const auto& outline : outlines) {
        Division division;
        const auto c = traced_outline(up, outline, &division);
        if (!c) continue;
        traced.push_back(*c);
        for (const Quad& cell : cells(c->quad, division, min_side)) {
            Division inner;
            auto part = traced_outline(up, shrunk(cell, c->thickness / 2 + 1), &inner);
            if (!part) continue;
            part->cut = true;
            traced.push_back(*part);
        }
    }
    return traced;
}

// What the page's frames weigh: the heavier outlines' lightest sides.
double frame_weight(const std::vector<Candidate>& outlines) {
    std::vector<double> w;
    for (const auto& c : outlines) w.push_back(c.weight());
    if (w.empty()) return 0;
    std::nth_element(w.begin(), w.begin() + w.size() * 3 / 4, w.end());
    return w[w.size() * 3 / 4];
}

std::vector<Candidate> candidate_outlines(const UprightPage& up, double min_side) {
    const std::vector<int> bridges{0, 5, 9, 15};
    auto found = traced_outlines(up, enclosed_quads(up.map.strokes, bridges, min_side), min_side);
    // Among the heavier strokes only, a panel crossed by a lighter line (a
    // horizon, a perspective line) encloses its paper whole.
    const double heavy = 0.6 * frame_weight(found);
    if (heavy > 0) {
        const cv::Mat heavier = strokes_at_least(up.lines, heavy);
        // Nothing to gain where every line is about as heavy.
        if (cv::countNonZero(heavier) < 0.97 * cv::countNonZero(up.map.strokes)) {
            auto whole = traced_outlines(up, enclosed_quads(heavier, bridges, min_side), min_side);
            found.insert(found.end(), whole.begin(), whole.end());
        }
    }
    // Frames filled edge to edge, followed from inside their edge.
    std::vector<Quad> filled;
    for (const Quad& q : filled_quads(up.solid, min_side)) filled.push_back(shrunk(q, 6));
    StrokeMap raw = up.map;
    raw.strokes = up.solid;
    for (const Quad& inner : filled) {
        auto t = trace_frame(raw, inner);
        if (!t || t->outside_light < 0.75 || !is_convex(inner)) continue;
        const double weakest = *std::min_element(t->support.begin(), t->support.end());
        if (weakest < 0.9) continue;
        const Quad outer = shrunk(inner, -6);
        Candidate c{shrunk(outer, 1.5), shrunk(outer, 3), weakest, 3, t->weight};
        c.filled = true;
        // Where a paper region gave the frame as well, that one is kept when
        // it is as well supported (see choose_panels): followed from its
        // paper side, a frame is measured better.
        if (up.sheet.empty() || cv::pointPolygonTest(up.sheet, centre(c.quad), false) >= 0)
            found.push_back(c);
    }
    return found;
}

// Each outline's corners where its frame strokes' centre lines meet, on the
// page itself.
std::vector<Quad> refined_frames(const cv::Mat& page, const std::vector<Candidate>& chosen,
                                 const Upright& turn, double s) {
    std::vector<Quad> frames(chosen.size());
    cv::parallel_for_(cv::Range(0, int(chosen.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const Candidate& c = chosen[i];
            if (c.filled) {
                // Met from the paper around it: the frame is the first stroke
                // outside the picture. Corners running the other way round
                // turn the search outside in.
                const Quad edge = shrunk(c.quad, -(c.thickness / 2 + 1));
                Quad outside_in;
                for (int k = 0; k < 4; ++k) outside_in[k] = apply(turn.back, edge[(4 - k) % 4]);
                const RefinedQuad r = refine_corners(page, to_page(outside_in, s), 1.5 * s + 1,
                                                     (c.thickness + 8) * s + 2);
                frames[i] = sort_corners(r.quad);
                continue;
            }
            Quad inner;
            for (int k = 0; k < 4; ++k) inner[k] = apply(turn.back, c.inner[k]);
            const RefinedQuad r = refine_corners(page, to_page(sort_corners(inner), s), 1.5 * s + 1,
                                                 (c.thickness + 4) * s + 2);
            frames[i] = r.quad;
        }
    });
    return frames;
}

// A frame around `around` (page pixels, on the strokes' centre lines to
// within `slack`), measured at three corners at least: glare or a stroke
// running out of the panel may hide the fourth. Where the frame may be
// filled with tone (`from_outside`), it is also met from the paper outside:
// tone against the stroke reads as one wide stroke from inside. Only where
// nothing was found: grain in a shadow, met from outside, can pass for a
// stroke too.
std::optional<Quad> frame_near(const cv::Mat& page, const Quad& around, double slack, bool from_outside) {
    auto accepted = [&](const RefinedQuad& r) {
        return r.corners_moved >= 3 && r.evidence > 0.6 && is_convex(sort_corners(r.quad)) &&
               quad_iou(sort_corners(r.quad), around) > 0.9;
    };
    const RefinedQuad r = refine_corners(page, around, slack, slack);
    if (accepted(r)) return r.quad;
    if (!from_outside) return std::nullopt;
    const Quad outside = shrunk(around, -slack);
    Quad outside_in;
    for (int k = 0; k < 4; ++k) outside_in[k] = outside[(4 - k) % 4];
    const RefinedQuad o = refine_corners(page, outside_in, 0.75 * slack, 4 * slack);
    if (accepted(o)) return sort_corners(o.quad);
    return std::nullopt;
}

// Panels of a grid found where its rows and columns meet.
std::vector<Quad> missed_grid_cells(const cv::Mat& page, const std::vector<Quad>& found, double s) {
    std::vector<Quad> more;
    for (const Quad& cell : predicted_cells(found))
        if (auto p = frame_near(page, cell, 2 * s + 2, true)) more.push_back(*p);
    return more;
}

// Each panel grown to its row's or column's lines, where a frame is measured
// there; grown again, as it may now reach a mate on its other side. What it
// then holds of other outlines, which overlapped it, was pieces of it.
void grow_to_grid(const cv::Mat& page, std::vector<Quad>& found, double s) {
    for (size_t i = 0; i < found.size(); ++i)
        for (int round = 0; round < 2; ++round) {
            bool grew = false;
            for (const Quad& wider : wider_cells(found, i))
                if (auto p = frame_near(page, wider, 2 * s + 2, false)) {
                    found[i] = *p;
                    grew = true;
                    // Pieces of it, found as outlines of their own, go.
                    for (size_t k = found.size(); k-- > 0;)
                        if (k != i && share_inside(found[k], *p) > 0.9) {
                            found.erase(found.begin() + k);
                            if (k < i) --i;
                        }
                    break;
                }
            if (!grew) break;
        }
}

}  // namespace

PanelFindings find_panels_with_confidence(const cv::Mat& page) {
    PanelFindings findings;
    findings.panels = find_panels(page);
    findings.confidence.assign(findings.panels.size(), 1.0);
    return findings;
}

std::vector<Quad> find_panels(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U) return {};
    const ReducedPage reduced = reduce_page(page);
    const double s = reduced.scale;
    const double min_side = 0.04 * std::max(reduced.grey.cols, reduced.grey.rows);
    const UprightPage up = upright_page(reduced);
    const auto chosen = choose_panels(candidate_outlines(up, min_side), up.strokes);
    // Refining can pull a weak outline onto noise; no panel shrinks that far.
    auto pulled_away = [&](const Quad& q) {
        double shortest = side_length(q, 0);
        for (int i = 1; i < 4; ++i) shortest = std::min(shortest, side_length(q, i));
        return shortest < 0.8 * min_side * s || !is_convex(q);
    };
    std::vector<Quad> found = refined_frames(page, chosen, up.turn, s);
    std::erase_if(found, pulled_away);
    grow_to_grid(page, found, s);
    const auto more = missed_grid_cells(page, found, s);
    found.insert(found.end(), more.begin(), more.end());
    std::erase_if(found, pulled_away);
    return in_reading_order(found);
}

}  // namespace quadlift
