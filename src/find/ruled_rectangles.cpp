#include "find/ruled_rectangles.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quadlift {

namespace {

// Pieces of one straight line, joined across the breaks in it: u runs along
// the line, the line is v = a + b u.
struct Rule {
    double a = 0, b = 0;
    double from = 0, to = 0;  // extent along u
    double weight = 0;        // ink per pixel of length, over its pieces
    std::vector<std::pair<double, double>> pieces;

    double at(double u) const { return a + b * u; }
    // The share of [u0, u1] that a piece of the rule runs along.
    double covers(double u0, double u1) const {
        if (u1 <= u0) return 0;
        double covered = 0, reached = u0;
        for (const auto& [p0, p1] : pieces) {  // sorted by start
            const double start = std::max(p0, reached), end = std::min(p1, u1);
            if (end > start) covered += end - start;
            reached = std::max(reached, std::min(p1, u1));
        }
        return covered / (u1 - u0);
    }
};

// Collinear pieces become one rule; rules shorter than `shortest` are left
// out. The longest pieces set a rule's course, so that a short piece's slant
// does not carry it off another line.
std::vector<Rule> rules_of(const std::vector<double>& length, const std::vector<double>& weight,
                           const std::vector<cv::Rect>& box, const std::vector<cv::Vec2d>& fit, bool across,
                           double shortest) {
    struct Piece {
        double u0, u1, v0, v1, weight;
    };
    std::vector<Piece> pieces;
    for (size_t i = 1; i < length.size(); ++i) {
        if (length[i] <= 0) continue;
        const double u0 = across ? box[i].x : box[i].y;
        const double u1 = u0 + (across ? box[i].width : box[i].height);
        pieces.push_back({u0, u1, fit[i][0] + fit[i][1] * u0, fit[i][0] + fit[i][1] * u1, weight[i]});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& p, const Piece& q) { return p.u1 - p.u0 > q.u1 - q.u0; });
    // Pieces of one line lie within a couple of pixels of its course.
    const double near = 3;
    struct Sums {
        double w = 0, u = 0, v = 0, uu = 0, uv = 0;
    };
    std::vector<Rule> rules;
    std::vector<Sums> sums;
    for (const Piece& p : pieces) {
        size_t home = rules.size();
        for (size_t r = 0; r < rules.size() && home == rules.size(); ++r) {
            // A course known from pieces far off is known less exactly
            // there: each end of the piece is held to it by its own distance.
            auto off = [&](double u) { return near + 0.01 * std::max({0.0, rules[r].from - u, u - rules[r].to}); };
            if (std::abs(rules[r].at(p.u0) - p.v0) <= off(p.u0) && std::abs(rules[r].at(p.u1) - p.v1) <= off(p.u1))
                home = r;
        }
        if (home == rules.size()) {
            rules.push_back({p.v0, 0, p.u0, p.u1, 0, {}});
            sums.emplace_back();
        }
        // The course through the pieces' ends, each weighing its length.
        Sums& s = sums[home];
        const double w = p.u1 - p.u0;
        for (const auto& [u, v] : {std::pair{p.u0, p.v0}, std::pair{p.u1, p.v1}}) {
            s.w += w, s.u += w * u, s.v += w * v, s.uu += w * u * u, s.uv += w * u * v;
        }
        Rule& rule = rules[home];
        rule.weight = (rule.weight * (s.w / 2 - w) + p.weight * w) / (s.w / 2);
        const double spread = s.w * s.uu - s.u * s.u;
        rule.b = spread > 1e-9 ? (s.w * s.uv - s.u * s.v) / spread : 0;
        rule.a = (s.v - rule.b * s.u) / s.w;
        rule.from = std::min(rule.from, p.u0);
        rule.to = std::max(rule.to, p.u1);
        rule.pieces.push_back({p.u0, p.u1});
    }
    std::vector<Rule> kept;
    for (Rule& r : rules) {
        std::sort(r.pieces.begin(), r.pieces.end());
        double total = 0;
        for (const auto& [p0, p1] : r.pieces) total += p1 - p0;
        if (total >= shortest) kept.push_back(std::move(r));
    }
    return kept;
}

// Where a rule across (y = a + b x) meets a rule down (x = a + b y).
cv::Point2f meeting(const Rule& across, const Rule& down) {
    // y = a1 + b1 x, x = a2 + b2 y  =>  y = a1 + b1 (a2 + b2 y)
    const double y = (across.a + across.b * down.a) / (1 - across.b * down.b);
    return {float(down.at(y)), float(y)};
}

}  // namespace

std::vector<Quad> ruled_rectangles(const StraightStrokes& lines, double min_side) {
    // A side is drawn along most of its length; its ends may stop short of
    // the corner by a few pixels.
    const double drawn = 0.8, slack = 6;
    const auto across = rules_of(lines.across_length, lines.across_weight, lines.across_box, lines.across_fit, true, drawn * min_side);
    const auto down = rules_of(lines.down_length, lines.down_weight, lines.down_box, lines.down_fit, false, drawn * min_side);
    std::vector<Quad> found;
    auto drawn_along = [&](const Rule& r, double u0, double u1) {
        return r.covers(u0 + slack, u1 - slack) >= drawn;
    };
    // Another line as heavy as the sides drawn across most of the way between two of
    // them makes two outlines of this one: only the smallest are kept, the
    // unions of cells being what paper enclosed by strokes already gives; a
    // lighter line is the drawing's, and so is one drawn short of the sides
    // (a horizon), where a rule between panels or a table's cells runs on to
    // them: a faint frame's corners may enclose no paper, but it is a frame.
    // `first` and `second` are the sides along `rules`, `a0`-`a1` and
    // `b0`-`b1` their ends.
    const double short_of = 0.05;
    auto divided = [&](const std::vector<Rule>& rules, size_t first, size_t second, cv::Point2f a0,
                       cv::Point2f a1, cv::Point2f b0, cv::Point2f b1, double heavy) {
        const bool is_across = &rules == &across;
        auto u = [&](cv::Point2f p) { return is_across ? p.x : p.y; };
        auto v = [&](cv::Point2f p) { return is_across ? p.y : p.x; };
        const double from = std::max(u(a0), u(b0)), to = std::min(u(a1), u(b1)), mid = 0.5 * (from + to);
        const double lo = 0.5 * (v(a0) + v(a1)), hi = 0.5 * (v(b0) + v(b1));
        for (size_t k = 0; k < rules.size(); ++k) {
            if (k == first || k == second) continue;
            const double at = rules[k].at(mid);
            if (rules[k].weight >= heavy && at > lo + slack && at < hi - slack &&
                rules[k].covers(from + slack, to - slack) >= 0.75 &&
                rules[k].from <= from + short_of * (to - from) && rules[k].to >= to - short_of * (to - from))
                return true;
        }
        return false;
    };
    // A faint frame whose side was not seen whole can be closed across the
    // gutter by the next panel's frame: the outline then holds a strip along
    // that side where both its other sides break, the gutter, beyond a line
    // drawn along most of it where they begin. That line is the side; a
    // panel in a corner of the grid may lie across two gutters.
    const double strip = 0.15, broken = 0.5, drawn_side = 0.6;
    // Among `lines` (across or down), the one to take for side `near` or
    // `far` (indices into `lines`) of an outline whose other sides are
    // `end0` and `end1`: which of the two it replaces and its index.
    struct Replacing {
        bool near;
        size_t line;
    };
    auto gutter_side = [&](const std::vector<Rule>& lines, size_t near, size_t far, const Rule& end0,
                           const Rule& end1, double heavy) -> std::optional<Replacing> {
        const bool is_across = &lines == &across;
        auto at = [&](const Rule& line, const Rule& end) { return is_across ? meeting(line, end) : meeting(end, line); };
        auto u = [&](cv::Point2f p) { return is_across ? p.x : p.y; };
        auto v = [&](cv::Point2f p) { return is_across ? p.y : p.x; };
        auto gap = [&](const Rule& side, double from, double to) {
            return to - from > 2 * slack && side.covers(from, to) < broken;
        };
        const cv::Point2f n0 = at(lines[near], end0), n1 = at(lines[near], end1);
        const cv::Point2f f0 = at(lines[far], end0), f1 = at(lines[far], end1);
        const double size = 0.5 * (v(f0) - v(n0) + v(f1) - v(n1));
        for (size_t k = 0; k < lines.size(); ++k) {
            const Rule& line = lines[k];
            if (k == near || k == far || line.weight < heavy) continue;
            const cv::Point2f k0 = at(line, end0), k1 = at(line, end1);
            if (line.covers(u(k0) + slack, u(k1) - slack) < drawn_side) continue;
            const double from_near = 0.5 * (v(k0) - v(n0) + v(k1) - v(n1));
            const double from_far = 0.5 * (v(f0) - v(k0) + v(f1) - v(k1));
            if (from_near > 0 && from_near < strip * size && gap(end0, v(n0), v(k0)) && gap(end1, v(n1), v(k1)))
                return Replacing{true, k};
            if (from_far > 0 && from_far < strip * size && gap(end0, v(k0), v(f0)) && gap(end1, v(k1), v(f1)))
                return Replacing{false, k};
        }
        return std::nullopt;
    };
    struct Sides {
        size_t top, bottom, left, right;
    };
    auto short_of_a_gutter = [&](Sides o) -> std::optional<Sides> {
        const Rule &top = across[o.top], &bottom = across[o.bottom], &left = down[o.left], &right = down[o.right];
        const double heavy = 0.6 * std::min({top.weight, bottom.weight, left.weight, right.weight});
        if (const auto r = gutter_side(across, o.top, o.bottom, left, right, heavy))
            return r->near ? Sides{r->line, o.bottom, o.left, o.right} : Sides{o.top, r->line, o.left, o.right};
        if (const auto r = gutter_side(down, o.left, o.right, top, bottom, heavy))
            return r->near ? Sides{o.top, o.bottom, r->line, o.right} : Sides{o.top, o.bottom, o.left, r->line};
        return std::nullopt;
    };
    auto outline = [&](Sides o) {
        return Quad{meeting(across[o.top], down[o.left]), meeting(across[o.top], down[o.right]),
                    meeting(across[o.bottom], down[o.right]), meeting(across[o.bottom], down[o.left])};
    };
    for (size_t t = 0; t < across.size(); ++t)
        for (size_t b = 0; b < across.size(); ++b) {
            const Rule &top = across[t], &bottom = across[b];
            if (std::min(top.to, bottom.to) - std::max(top.from, bottom.from) < min_side) continue;
            for (size_t l = 0; l < down.size(); ++l) {
                const Rule& left = down[l];
                const cv::Point2f tl = meeting(top, left), bl = meeting(bottom, left);
                if (bl.y - tl.y < min_side) continue;
                if (!drawn_along(left, tl.y, bl.y)) continue;
                for (size_t r = 0; r < down.size(); ++r) {
                    const Rule& right = down[r];
                    const cv::Point2f tr = meeting(top, right), br = meeting(bottom, right);
                    if (tr.x - tl.x < min_side || br.x - bl.x < min_side || br.y - tr.y < min_side) continue;
                    if (!drawn_along(top, tl.x, tr.x) || !drawn_along(bottom, bl.x, br.x) ||
                        !drawn_along(left, tl.y, bl.y) || !drawn_along(right, tr.y, br.y))
                        continue;
                    const double heavy =
                        0.6 * std::min({top.weight, bottom.weight, left.weight, right.weight});
                    if (divided(across, t, b, tl, tr, bl, br, heavy) || divided(down, l, r, tl, bl, tr, br, heavy))
                        continue;
                    Sides sides{t, b, l, r};
                    for (int k = 0; k < 4; ++k)
                        if (const auto inner = short_of_a_gutter(sides)) sides = *inner;
                    found.push_back(outline(sides));
                }
            }
        }
    return found;
}

}  // namespace quadlift
