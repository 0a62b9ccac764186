#include "find/field_boxes.h"

#include <algorithm>

#include "find/panel_choice.h"
#include "find/panel_rules.h"
#include "find/quad_geometry.h"

namespace quadlift {

namespace {

// Boxes fill this share of the outline round them, and there are at most
// so many of them.
constexpr double boxes_fill = 0.6;
constexpr size_t most_boxes = 4;
// A box runs this share of the outline's width (or height) at least.
constexpr double box_runs = 0.9;
// Strokes over this share of a box's inside are more than a label.
constexpr double labelled_ink = 0.03;

double side(const Quad& q, bool across) { return cv::norm(across ? q[1] - q[0] : q[3] - q[0]); }

}  // namespace

std::vector<size_t> boxes_of_fields(const std::vector<Quad>& panels, const PageOutlines& outlines,
                                    const std::vector<double>& probability) {
    const auto& all = outlines.all;
    std::vector<Quad> seen;
    for (const Candidate& c : all) seen.push_back(on_page(c.quad, outlines));
    std::vector<size_t> boxes;
    for (size_t i = 0; i < panels.size(); ++i) {
        const Quad& f = panels[i];
        std::vector<size_t> held;
        for (size_t j = 0; j < all.size(); ++j)
            if (share_inside(seen[j], f) > 0.9 && quad_area(seen[j]) < 0.9 * quad_area(f)) held.push_back(j);
        // The largest of what it holds: held by nothing else it holds.
        std::vector<size_t> parts;
        for (size_t j : held)
            if (std::none_of(held.begin(), held.end(), [&](size_t k) { return k != j && inside(all[j], all[k]); }))
                parts.push_back(j);
        if (parts.size() < 2 || parts.size() > most_boxes) continue;
        double filled = 0;
        for (size_t j : parts) filled += quad_area(seen[j]);
        if (filled < boxes_fill * quad_area(f)) continue;
        if (std::any_of(parts.begin(), parts.end(), [&](size_t j) { return probability[j] >= possible_panel; }))
            continue;
        bool shared = false;
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b) {
                const Candidate& x = all[parts[a]];
                const Candidate& y = all[parts[b]];
                shared = shared || share_a_stroke({x.quad, x.support, x.thickness}, {y.quad, y.support, y.thickness});
            }
        if (shared) continue;
        auto stacked = [&](bool across) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](size_t j) { return side(seen[j], across) > box_runs * side(f, across); });
        };
        if (!stacked(true) && !stacked(false)) continue;
        const auto inked = std::count_if(parts.begin(), parts.end(), [&](size_t j) {
            return outlines.features[j][ink_inside_feature] >= labelled_ink;
        });
        if (inked <= 1) boxes.push_back(i);
    }
    return boxes;
}

}  // namespace quadlift
