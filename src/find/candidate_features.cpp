#include "find/candidate_features.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "find/panel_rules.h"
#include "find/quad_geometry.h"

namespace quadlift {

namespace {

// Takes a copy because nth_element reorders it. For an even count the upper middle value is
// returned: 1, 2, 3, 4 gives 3.
double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Same size and shape, within what drawing by hand and perspective change.
bool alike(const Quad& a, const Quad& b) {
    // Each ratio is bounded both ways, so the order of the two quads does not matter: areas of 100
    // and 130 give 0.77 or 1.3, both between 0.71 and 1.4.
    const double areas = quad_area(a) / std::max(1e-6, quad_area(b));
    const double shapes = width_over_height(a) / std::max(1e-6, width_over_height(b));
    return areas < 1.4 && areas > 1 / 1.4 && shapes < 1.25 && shapes > 1 / 1.25;
}

// These four average the two corners of a side, so a slightly tilted side is compared by its
// middle. Corners run top-left, top-right, bottom-right, bottom-left.
double top(const Quad& q) { return (q[0].y + q[1].y) / 2; }
double bottom(const Quad& q) { return (q[2].y + q[3].y) / 2; }
double left(const Quad& q) { return (q[0].x + q[3].x) / 2; }
double right(const Quad& q) { return (q[1].x + q[2].x) / 2; }

// Stroke pixels inside the quad, all and straight ones, and its area in pixels.
struct InkInside {
    double area = 0, strokes = 0, lines = 0;
};

InkInside ink_inside(const Quad& q, const PageLook& look) {
    std::vector<cv::Point> poly;
    for (const auto& p : q) poly.emplace_back(cvRound(p.x), cvRound(p.y));
    // Clipped to the page, since corners may lie outside it. A quad wholly outside returns zeros,
    // which the caller checks before dividing.
    const cv::Rect box = cv::boundingRect(poly) & cv::Rect({0, 0}, look.strokes.size());
    InkInside ink;
    if (box.empty()) return ink;
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8UC1);
    // The mask covers only the box, so the corners are moved to the box's own origin.
    for (auto& p : poly) p -= box.tl();
    cv::fillConvexPoly(mask, poly, 255);
    ink.area = cv::countNonZero(mask);
    cv::Mat hit;
    cv::bitwise_and(look.strokes(box), mask, hit);
    ink.strokes = cv::countNonZero(hit);
    cv::bitwise_and(look.lines(box), mask, hit);
    ink.lines = cv::countNonZero(hit);
    return ink;
}

}  // namespace

const std::array<const char*, feature_count>& feature_names() {
    static const std::array<const char*, feature_count> names{
        "log_area",        "log_aspect",      "log_elongation",
        "edge_distance",   "sheet_distance",  "on_a_sheet",     "support_least",   "support_mean",
        "weight_vs_page",  "weight_spread",   "thickness_vs_page", "outside_light", "divided",
        "captioned",       "divided_through", "filled",         "cut",             "inside_of",
        "holds",           "largest_parts",   "parts_cover",    "alike",           "row_mates",
        "column_mates",    "ink_inside",      "straight_share", "beside_a_strip",  "shares_strokes",
        "page_outlines",   "ruled_through",   "corner_support", "ruled"};
    return names;
}

std::vector<CandidateFeatures> candidate_features(const std::vector<Candidate>& all, const PageLook& look) {
    const size_t n = all.size();
    std::vector<CandidateFeatures> rows(n);
    if (n == 0) return rows;
    const cv::Size size = look.strokes.size();
    const double reach = std::max(size.width, size.height);
    const double page_area = double(size.width) * size.height;

    std::vector<double> weights, thicknesses;
    for (size_t i = 0; i < n; ++i) {
        weights.push_back(all[i].weight());
        thicknesses.push_back(all[i].thickness);
    }
    // The page's frames: the heavier outlines' lightest sides.
    std::vector<double> sorted = weights;
    std::sort(sorted.begin(), sorted.end());
    const double frame_weight = sorted[sorted.size() * 3 / 4];
    const double usual_thickness = median_of(thicknesses);

    std::vector<std::vector<char>> in(n, std::vector<char>(n, 0));  // in[i][j]: i inside j
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) in[i][j] = i != j && inside(all[i], all[j]);
    auto nested = [&](size_t i, size_t j) { return in[i][j] || in[j][i]; };
    // Each outline's largest parts (held by nothing else it holds) and the share
    // of it they cover.
    std::vector<int> largest(n, 0);
    std::vector<double> covered(n, 0);
    for (size_t whole = 0; whole < n; ++whole)
        for (size_t part = 0; part < n; ++part) {
            if (!in[part][whole]) continue;
            bool is_largest = true;
            for (size_t m = 0; m < n && is_largest; ++m) is_largest = !(in[part][m] && in[m][whole]);
            if (is_largest) ++largest[whole], covered[whole] += quad_area(all[part].quad);
        }
    for (size_t whole = 0; whole < n; ++whole) covered[whole] /= std::max(quad_area(all[whole].quad), 1.0);
    // Outlines round a group of panels (a comic's row, a grid round its
    // gutters) are made of the panels' own sides: lying inside one says
    // nothing against being a panel, unlike lying inside a panel.
    auto group = [&](size_t j) { return largest[j] >= 2 && covered[j] >= 0.6; };

    for (size_t i = 0; i < n; ++i) {
        const Candidate& c = all[i];
        const Quad& q = c.quad;
        const double area = quad_area(q);
        CandidateFeatures& f = rows[i];
        int k = 0;
        f[k++] = float(std::log(std::max(area, 1.0) / page_area));
        f[k++] = float(std::log(std::max(width_over_height(q), 1e-3)));
        f[k++] = float(std::log(elongation(q)));

        double edge = reach, on_sheet = reach;
        for (const auto& p : q) {
            edge = std::min({edge, double(p.x), double(p.y), size.width - 1.0 - p.x, size.height - 1.0 - p.y});
            if (!look.sheet.empty()) on_sheet = std::min(on_sheet, cv::pointPolygonTest(look.sheet, p, true));
        }
        f[k++] = float(edge / reach);
        f[k++] = float(on_sheet / reach);
        f[k++] = look.sheet.empty() ? 0.f : 1.f;

        f[k++] = float(c.support);
        f[k++] = float(std::accumulate(c.side_support.begin(), c.side_support.end(), 0.0) / 4);
        f[k++] = float(frame_weight > 0 ? c.weight() / frame_weight : 0);
        const double heaviest = *std::max_element(c.side_weight.begin(), c.side_weight.end());
        f[k++] = float(heaviest > 0 ? c.weight() / heaviest : 0);
        f[k++] = float(usual_thickness > 0 ? c.thickness / usual_thickness : 1);
        f[k++] = float(std::min(c.outside_light, 3.0));
        f[k++] = c.divided;
        f[k++] = c.captioned;
        f[k++] = c.divided_through;
        f[k++] = c.filled;
        f[k++] = c.cut;

        int inside_of = 0, holds = 0, alike_count = 0, row = 0, column = 0, strips = 0, shared = 0;
        const double tolerance = 0.01 * reach + c.thickness;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            inside_of += in[i][j] && !group(j);
            holds += in[j][i];
            if (nested(i, j)) continue;
            const Quad& o = all[j].quad;
            alike_count += alike(q, o);
            row += std::abs(top(q) - top(o)) < tolerance && std::abs(bottom(q) - bottom(o)) < tolerance;
            column += std::abs(left(q) - left(o)) < tolerance && std::abs(right(q) - right(o)) < tolerance;
            const Frame a{q, c.support, c.thickness}, b{o, all[j].support, all[j].thickness};
            if (share_a_stroke(a, b)) {
                ++shared;
                strips += elongation(o) > flat_elongation;
            }
        }
        f[k++] = float(std::min(inside_of, 10));
        f[k++] = float(std::min(holds, 30));
        f[k++] = float(std::min(largest[i], 30));
        f[k++] = float(covered[i]);
        f[k++] = float(std::min(alike_count, 30));
        f[k++] = float(std::min(row, 10));
        f[k++] = float(std::min(column, 10));
        const InkInside ink = ink_inside(c.inner, look);
        CV_DbgAssert(k == ink_inside_feature);
        f[k++] = float(ink.area > 0 ? ink.strokes / ink.area : 0);
        f[k++] = float(ink.strokes > 0 ? ink.lines / ink.strokes : 0);
        f[k++] = float(std::min(strips, 5));
        f[k++] = float(std::min(shared, 10));
        f[k++] = float(std::min<size_t>(n, 200));
        f[k++] = c.ruled_through;
        f[k++] = float(c.corner_support);
        f[k++] = c.ruled;
    }
    return rows;
}

}  // namespace quadlift
