#include "find/panel_rules.h"

#include <algorithm>
#include <cmath>

#include "find/quad_geometry.h"

namespace quadlift {

namespace {

double distance_to_line(cv::Point2f p, cv::Point2f a, cv::Point2f b) {
    const cv::Point2f d = b - a;
    const double len = cv::norm(d);
    return std::abs(double(d.x) * (p.y - a.y) - double(d.y) * (p.x - a.x)) / len;
}

// Share of segment a1→a2 that lies alongside segment b1→b2 (projected on it).
double overlap_share(cv::Point2f a1, cv::Point2f a2, cv::Point2f b1, cv::Point2f b2) {
    const cv::Point2f d = b2 - b1;
    const double len = cv::norm(d);
    const cv::Point2f u = d * float(1 / len);
    auto t = [&](cv::Point2f p) { return double((p - b1).dot(u)); };
    const double lo = std::max(std::min(t(a1), t(a2)), 0.0);
    const double hi = std::min(std::max(t(a1), t(a2)), len);
    const double own = std::abs(t(a2) - t(a1));
    return own > 0 ? std::max(0.0, hi - lo) / own : 0;
}

bool flat(const Frame& f) { return elongation(f.quad) > flat_elongation; }

// A caption box shares its long side with its panel, along the panel's top or
// bottom: a side lying more across the page than down it.
bool is_long_side(const Quad& q, int side) {
    const cv::Point2f d = q[(side + 1) % 4] - q[side];
    return side_length(q, side) >= side_length(q, (side + 1) % 4) && std::abs(d.x) > std::abs(d.y);
}

}  // namespace

bool share_a_stroke(const Frame& a, const Frame& b, int* side_of_a, int* side_of_b) {
    const double near = std::max(2.0, 0.8 * std::max(a.thickness, b.thickness) + 1);
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a1 = a.quad[i], a2 = a.quad[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
            const cv::Point2f b1 = b.quad[j], b2 = b.quad[(j + 1) % 4];
            const cv::Point2f mid = (a1 + a2) * 0.5f;
            if (distance_to_line(mid, b1, b2) > near) continue;
            if (distance_to_line((b1 + b2) * 0.5f, a1, a2) > near) continue;
            if (std::max(overlap_share(a1, a2, b1, b2), overlap_share(b1, b2, a1, a2)) < 0.5)
                continue;
            if (side_of_a) *side_of_a = i;
            if (side_of_b) *side_of_b = j;
            return true;
        }
    }
    return false;
}

std::vector<Frame> keep_panels(std::vector<Frame> frames) {
    // Strongest first, so a duplicate found at another gap width gives way.
    std::sort(frames.begin(), frames.end(),
              [](const Frame& a, const Frame& b) { return a.support > b.support; });
    std::vector<Frame> unique;
    for (const auto& f : frames) {
        bool seen = false;
        for (const auto& u : unique) seen = seen || quad_iou(f.quad, u.quad) > 0.85;
        if (!seen) unique.push_back(f);
    }
    const size_t n = unique.size();
    std::vector<bool> keep(n, true);

    // Cells of a table share strokes; a panel and its caption box share one.
    for (size_t i = 0; i < n; ++i) {
        if (flat(unique[i])) {
            keep[i] = false;
            continue;
        }
        int shared = 0;
        bool caption_only = true;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            if (share_inside(unique[j].quad, unique[i].quad) > 0.9 ||
                share_inside(unique[i].quad, unique[j].quad) > 0.9)
                continue;  // nested: handled below
            int si = 0, sj = 0;
            if (!share_a_stroke(unique[i], unique[j], &si, &sj)) continue;
            ++shared;
            const Quad& q = unique[i].quad;
            const Quad& c = unique[j].quad;
            const bool full_width =
                overlap_share(q[si], q[(si + 1) % 4], c[sj], c[(sj + 1) % 4]) > 0.85 &&
                overlap_share(c[sj], c[(sj + 1) % 4], q[si], q[(si + 1) % 4]) > 0.85;
            caption_only = caption_only && flat(unique[j]) && is_long_side(c, sj) && full_width;
        }
        if (shared > 1 || (shared == 1 && !caption_only)) keep[i] = false;
    }

    // Nesting. Frames filling much of another are the panels inside a page
    // border or the sheet, or a panel and its caption box inside the outline
    // around both: the outer one goes. Unless they are pieces of one panel cut
    // by a drawn line; and a few small frames inside (a picture, a screen,
    // pieces cut by drawing strokes) are part of the panel around them.
    for (size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        std::vector<size_t> inner;
        double covered = 0;
        for (size_t j = 0; j < n; ++j)
            if (j != i && share_inside(unique[j].quad, unique[i].quad) > 0.9 &&
                quad_area(unique[j].quad) < 0.9 * quad_area(unique[i].quad)) {
                inner.push_back(j);
                covered += quad_area(unique[j].quad);
            }
        if (inner.empty()) continue;
        if (inner.size() >= 2 && covered >= 0.4 * quad_area(unique[i].quad)) {
            bool cut_pieces = false, caption = false;
            for (size_t a : inner)
                for (size_t b : inner) {
                    int sa = 0, sb = 0;
                    if (a == b || !share_a_stroke(unique[a], unique[b], &sa, &sb)) continue;
                    cut_pieces = true;
                    caption = caption || (!flat(unique[a]) && flat(unique[b]) &&
                                          is_long_side(unique[b].quad, sb));
                }
            if (!cut_pieces || caption) {
                keep[i] = false;
                continue;
            }
        }
        for (size_t j : inner) keep[j] = false;
    }
    std::vector<Frame> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(unique[i]);
    return out;
}

}  // namespace quadlift
