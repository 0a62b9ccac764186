#include "find/page_candidates.h"

#include <algorithm>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/candidates.h"
#include "find/dark_areas.h"
#include "find/divider.h"
#include "find/frame_trace.h"
#include "find/quad_geometry.h"
#include "find/ruled_rectangles.h"
#include "find/sheet_area.h"
#include "find/sheet_view.h"

namespace quadlift {

UprightPage upright_page(const ReducedPage& reduced) {
    const StrokeMap map = stroke_map(reduced.grey);
    const auto sheet = sheet_outline(reduced.grey, reduced.light, map.paper, map.strokes);
    UprightPage up;
    cv::Mat on_sheet;
    if (!sheet.empty()) {
        on_sheet = cv::Mat::zeros(map.ink.size(), CV_8UC1);
        cv::fillConvexPoly(on_sheet, sheet, 255);
    }
    const auto corners = sheet_corners(sheet, map.ink.size());
    const auto square_on = corners ? upright_sheet(map.ink.size(), *corners) : std::nullopt;
    up.turn = square_on ? *square_on : upright_turn(map.ink.size(), page_tilt(map.strokes, on_sheet));
    up.map.ink = turned(map.ink, up.turn, cv::INTER_LINEAR);
    up.map.paper = turned(map.paper, up.turn, cv::INTER_LINEAR);
    up.strokes = turned(map.strokes, up.turn, cv::INTER_NEAREST);
    up.solid = turned(map.strokes | dark_areas(reduced.grey, reduced.light), up.turn, cv::INTER_NEAREST);
    const cv::Mat& strokes = up.strokes;
    // A line is at least as long as a quarter of the smallest panel's side.
    const int min_run = std::max(12, std::max(strokes.cols, strokes.rows) / 70);
    up.lines = straight_strokes(strokes, up.map.ink, map.threshold, min_run);
    up.map.strokes = up.lines.map;
    for (const auto& p : sheet) up.sheet.push_back(apply(up.turn.forward, cv::Point2f(p)));
    return up;
}

namespace {

// The outline with a straight stroke along nearly all of each side, on paper.
std::optional<Candidate> traced_outline(const UprightPage& up, const Quad& outline, Division* division) {
    if (!up.sheet.empty() && cv::pointPolygonTest(up.sheet, centre(outline), false) < 0) return std::nullopt;
    auto t = trace_frame(up.map, outline);
    if (!t) return std::nullopt;
    const double weakest = *std::min_element(t->support.begin(), t->support.end());
    if (weakest < framed_side || t->outside_light < 0.75) return std::nullopt;
    if (!is_convex(t->centre_line)) return std::nullopt;
    // The frame's inner edge from the sides fitted along their whole
    // length: a label box or a drawing in a corner bends the outline of
    // the paper there, not the frame.
    // Refining looks from a little inside that edge, on paper.
    Candidate c{t->centre_line, shrunk(t->centre_line, t->thickness / 2 + 2.5), weakest,
                t->thickness, t->weight};
    *division = divided_cleanly(up.lines, up.strokes, c.quad, 0.6 * c.weight(), c.thickness);
    c.side_support = t->support;
    c.outside_light = t->outside_light;
    c.corner_support = t->corner_support;
    c.divided = division->divided;
    c.captioned = division->strip;
    c.divided_through = division->through;
    // The rules of a table run on through its rows, however light.
    c.ruled_through = divided_cleanly(up.lines, up.strokes, c.quad, 0.15 * c.weight(), c.thickness).through;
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

}  // namespace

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
    // Frames along the page's lines, whatever fills them, followed from
    // just inside their centre line.
    std::vector<Quad> ruled;
    // The sheet's own edge against the desk is no frame's side.
    auto well_inside_sheet = [&](const Quad& q) {
        return up.sheet.empty() || std::all_of(q.begin(), q.end(), [&](const cv::Point2f& p) {
                   return cv::pointPolygonTest(up.sheet, p, true) >= 8;
               });
    };
    for (const Quad& q : ruled_rectangles(up.lines, min_side))
        if (well_inside_sheet(q)) ruled.push_back(shrunk(q, followed_from_inside));
    auto along_lines = traced_outlines(up, ruled, min_side);
    for (Candidate& c : along_lines) c.ruled = true;
    found.insert(found.end(), along_lines.begin(), along_lines.end());
    // Frames filled edge to edge, followed from inside their edge.
    std::vector<Quad> filled;
    for (const Quad& q : filled_quads(up.solid, min_side)) filled.push_back(shrunk(q, 6));
    // ... and with the writing that touches them (a shot number above, a
    // caption below) worn away, which bends their outline.
    cv::Mat worn;
    const int wear = std::max(5, std::max(up.solid.cols, up.solid.rows) / 120) | 1;
    cv::morphologyEx(up.solid, worn, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {wear, wear}));
    for (const Quad& q : filled_quads(worn, min_side)) filled.push_back(shrunk(q, 6));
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
        c.side_support = t->support;
        c.outside_light = t->outside_light;
        c.corner_support = t->corner_support;
        // Where a paper region gave the frame as well, that one is kept when
        // it is as well supported (see choose_panels): followed from its
        // paper side, a frame is measured better.
        if (up.sheet.empty() || cv::pointPolygonTest(up.sheet, centre(c.quad), false) >= 0)
            found.push_back(c);
    }
    return found;
}

}  // namespace quadlift
