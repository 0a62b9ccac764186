#include "find/panel_choice.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/divider.h"
#include "find/panel_rules.h"
#include "find/quad_geometry.h"

namespace quadlift {

double Candidate::weight() const {
    return *std::min_element(side_weight.begin(), side_weight.end());
}

namespace {

Frame as_frame(const Candidate& c) { return {c.quad, c.support, c.thickness}; }

}  // namespace

bool inside(const Candidate& inner, const Candidate& outer) {
    return share_inside(inner.quad, outer.quad) > 0.9 &&
           quad_area(inner.quad) < 0.9 * quad_area(outer.quad);
}

// Best supported first; among equals the earlier found, whose corners the
// least gap bridging has kept sharp.
std::vector<Candidate> distinct(std::vector<Candidate> all) {
    auto grade = [](const Candidate& c) { return int(c.support * 20); };
    std::stable_sort(all.begin(), all.end(),
                     [&](const Candidate& a, const Candidate& b) { return grade(a) > grade(b); });
    std::vector<Candidate> out;
    for (const auto& c : all) {
        bool seen = false;
        for (auto& o : out) {
            if (quad_iou(c.quad, o.quad) <= 0.85) continue;
            seen = true;
            // The edges inside a photograph run as straight as its frame: a
            // filled frame is measured on its outline, not along lines.
            if (o.ruled && c.filled) o = c;
            break;
        }
        if (!seen) out.push_back(c);
    }
    return out;
}

double width_over_height(const Quad& q) {
    return (side_length(q, 0) + side_length(q, 2)) / std::max(1e-6, side_length(q, 1) + side_length(q, 3));
}

namespace {

// Same size and shape, within what drawing by hand and perspective change.
bool alike(const Candidate& a, const Candidate& b) {
    const double areas = quad_area(a.quad) / quad_area(b.quad);
    const double shapes = width_over_height(a.quad) / width_over_height(b.quad);
    return areas < 1.4 && areas > 1 / 1.4 && shapes < 1.25 && shapes > 1 / 1.25;
}

// Whether paper lies between the two, wider than their strokes: panels
// side by side on a sheet, not the two parts of one divided by a line.
bool apart(const Candidate& a, const Candidate& b) {
    const cv::Rect p = cv::boundingRect(std::vector<cv::Point2f>(a.quad.begin(), a.quad.end()));
    const cv::Rect q = cv::boundingRect(std::vector<cv::Point2f>(b.quad.begin(), b.quad.end()));
    const int gap = std::max({q.x - p.br().x, p.x - q.br().x, q.y - p.br().y, p.y - q.br().y});
    return gap > 2 * std::max(a.thickness, b.thickness) + 2;
}

// The page's usual panel: the shape repeated most often side by side, at the
// outermost level of nesting where a shape repeats. A storyboard's panels
// share their size and shape; the halves a horizon cuts panels into lie
// inside them, a table or sheet around them does not repeat, a box in a
// drawing lies inside.
std::optional<Candidate> usual_panel(const std::vector<Candidate>& all) {
    auto group = [&](size_t i) { return all[i].divided_through; };
    // A panel with its caption box is no evidence of a panel's shape, and
    // an outline divided by clean heavy lines running on beyond it (a column
    // of a table, a group of panels) does not hold its parts a level deeper.
    std::vector<int> depth(all.size(), 0);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].captioned) depth[i] = -1;
        for (size_t j = 0; j < all.size() && !all[i].captioned; ++j)
            depth[i] += i != j && inside(all[i], all[j]) && !group(j);
    }
    // Where several shapes repeat as often (the columns of a table), the
    // panels are the ones drawn heaviest, then the screen-shaped ones.
    auto screen_like = [](const Candidate& c) {
        const double a = width_over_height(c.quad);
        return a >= 1.1 && a <= 2.6 ? 1.0 : 0.4;
    };
    for (int level = 0; level <= 3; ++level) {
        std::optional<Candidate> usual;
        double best = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (depth[i] != level || elongation(all[i].quad) > flat_elongation) continue;
            int seen = 0;
            for (size_t j = 0; j < all.size(); ++j)
                seen += depth[j] == level && alike(all[i], all[j]);
            if (seen < 3) continue;  // a shape seen three times or more
            const double score = seen * all[i].weight() * screen_like(all[i]);
            if (score > best) best = score, usual = all[i];
        }
        if (usual) return usual;
    }
    return std::nullopt;
}

// Cells cut from outlines where they look like the page's panels: a panel
// whose drawing splits its paper into pieces. Other cells are pieces of a
// table, a group or a drawing, which the outlines show as they are.
std::vector<Candidate> with_panel_cells(std::vector<Candidate> candidates) {
    std::vector<Candidate> outlines;
    for (const auto& c : candidates)
        if (!c.cut) outlines.push_back(c);
    const auto usual = usual_panel(distinct(outlines));
    std::erase_if(candidates, [&](const Candidate& c) { return c.cut && !(usual && alike(c, *usual)); });
    return candidates;
}

}  // namespace

std::vector<Candidate> choose_panels(std::vector<Candidate> candidates, const cv::Mat& strokes) {
    const std::vector<Candidate> all = distinct(with_panel_cells(std::move(candidates)));
    const size_t n = all.size();

    // Each outline's largest parts: the outlines inside it and inside no
    // other outline inside it.
    std::vector<std::vector<size_t>> parts(n);
    std::vector<bool> is_part(n, false);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (i == j || !inside(all[j], all[i])) continue;
            bool largest = true;
            for (size_t k = 0; k < n && largest; ++k)
                largest = !(k != i && k != j && inside(all[j], all[k]) && inside(all[k], all[i]));
            if (largest) {
                parts[i].push_back(j);
                is_part[j] = true;
            }
        }

    const auto usual = usual_panel(all);
    auto fits = [&](size_t i) { return usual && alike(all[i], *usual); };

    std::vector<size_t> chosen;
    std::function<void(size_t)> decide = [&](size_t i) {
        const auto& kids = parts[i];
        double covered = 0, heaviest_part = 0, crossed = 0, caption_weight = 0;
        bool joined = false;
        for (size_t a : kids) {
            covered += quad_area(all[a].quad);
            heaviest_part = std::max(heaviest_part, all[a].weight());
            for (size_t b : kids) {
                int side = 0;
                if (a == b || !share_a_stroke(as_frame(all[a]), as_frame(all[b]), &side)) continue;
                joined = true;
                crossed = std::max(crossed, crossed_share(strokes, all[a].quad, side, all[a].thickness));
                if (elongation(all[a].quad) <= flat_elongation && elongation(all[b].quad) > flat_elongation &&
                    width_over_height(all[b].quad) > 1)
                    caption_weight = std::max(caption_weight, all[b].weight());
            }
        }
        covered /= quad_area(all[i].quad);
        bool divided = joined && covered >= 0.75;
        bool parts_fit = false;
        for (size_t k : kids) parts_fit = parts_fit || fits(k);
        // A clean line that runs on beyond the outline (a column rule of a
        // table) divides it: a drawing's lines end at its frame.
        if (all[i].captioned || all[i].divided_through ||
            (all[i].divided && usual && (parts_fit || !fits(i)))) {
            divided = true;
        } else if (divided && crossed >= 0.12) {
            divided = false;
        } else if (divided && caption_weight < 0.6 * all[i].weight()) {
            // A caption strip is ruled off as heavily as the frame; a strip
            // a light horizon cuts off is part of the picture.
            // A line crossing a panel splits it only when the parts look like
            // the page's other panels; otherwise only when it is as heavy as
            // the frame.
            size_t parts_fit = 0;
            for (size_t k : kids) parts_fit += fits(k);
            const bool whole_fits = fits(i), many_fit = 2 * parts_fit >= kids.size();
            if (whole_fits != many_fit) divided = many_fit;
            else divided = heaviest_part >= 0.85 * all[i].weight();
        }
        // Panels inside a border or on a sheet repeat; the boxes of a drawing
        // and the pieces its lines cut off do not. An outline shaped like the
        // page's panels holds repeated parts only with paper between them:
        // two alike halves of a panel meet along the line dividing them.
        bool repeated = false;
        for (size_t a : kids)
            for (size_t b : kids)
                repeated = repeated || (a != b && alike(all[a], all[b]) &&
                                        elongation(all[a].quad) <= flat_elongation &&
                                        (apart(all[a], all[b]) || !fits(i)));
        const bool ring = repeated && covered >= 0.4 && !joined;
        if (divided || ring) {
            for (size_t k : kids) decide(k);
            return;
        }
        // A caption strip or ruled box counts as a part above, never as a panel.
        if (elongation(all[i].quad) <= flat_elongation) chosen.push_back(i);
    };
    for (size_t i = 0; i < n; ++i)
        if (!is_part[i]) decide(i);

    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // Rules of a table or header block drawn lighter than the frames.
    std::vector<double> weights;
    for (size_t i : chosen) weights.push_back(all[i].weight());
    double typical = 0;
    if (!weights.empty()) {
        std::nth_element(weights.begin(), weights.begin() + weights.size() / 2, weights.end());
        typical = weights[weights.size() / 2];
    }
    // A cell of a table shares its strokes with cells unlike the page's
    // panels; panels sharing lines are alike.
    auto table_cell = [&](size_t i) {
        if (!usual || fits(i)) return false;
        for (size_t j : chosen)
            if (j != i && !fits(j) && share_a_stroke(as_frame(all[i]), as_frame(all[j]))) return true;
        for (size_t j = 0; j < n; ++j)
            if (j != i && elongation(all[j].quad) > flat_elongation && !inside(all[j], all[i]) &&
                share_a_stroke(as_frame(all[i]), as_frame(all[j])))
                return true;
        return false;
    };
    std::vector<Candidate> out;
    for (size_t i : chosen)
        if (all[i].weight() >= 0.2 * typical && !table_cell(i)) out.push_back(all[i]);
    return out;
}

}  // namespace quadlift
