/*
 * Tests whether straight strokes cut an outline into parts, then builds those parts as quads. Each
 * stroke is screened by weight, reach, straightness and distance from the outline's sides, and
 * last by sampling the ink map on both sides of it. The lines that pass travel in a Division as
 * intercept and slope, and cells intersects them with the outline's own sides. The outline, the
 * strokes and the ink map must share one upright pixel grid.
 */
#include "find/divider.h"

#include <algorithm>
#include <cmath>

#include "find/frame_trace.h"
#include "find/panel_rules.h"

namespace quadlift {

namespace {

bool ink_between(const cv::Mat& strokes, cv::Point2f p, cv::Point2f step, int from, int to) {
    for (int o = from; o <= to; ++o) {
        const cv::Point2f q = p + step * float(o);
        const int x = cvRound(q.x), y = cvRound(q.y);
        // Places off the image count as empty, so a line along the page's border is not taken as
        // crossed there.
        if (x >= 0 && y >= 0 && x < strokes.cols && y < strokes.rows && strokes.at<uchar>(y, x))
            return true;
    }
    return false;
}

}  // namespace

double crossed_share(const cv::Mat& strokes, const Quad& q, int side, double thickness) {
    const cv::Point2f a = q[side], b = q[(side + 1) % 4];
    const double length = cv::norm(b - a);
    // A side this short has no usable direction, and a zero length would divide by zero below.
    if (length < 1) return 0;
    const cv::Point2f along = (b - a) * float(1 / length);
    const cv::Point2f normal(-along.y, along.x);
    // Starts past half the stroke plus 3 pixels, so its own ragged edge is not read as a crossing:
    // thickness 4 probes 5 to 7 pixels out.
    const int clear = int(std::ceil(thickness / 2)) + 3;
    const int samples = 60;
    int crossed = 0;
    for (int s = 0; s < samples; ++s) {
        // Samples keep to the middle 84 % of the side, away from its ends, where other strokes
        // meet it.
        const cv::Point2f p = a + (b - a) * float(0.08 + 0.84 * (s + 0.5) / samples);
        crossed += ink_between(strokes, p, normal, clear, clear + 2) &&
                   ink_between(strokes, p, -normal, clear, clear + 2);
    }
    return double(crossed) / samples;
}

Division divided_cleanly(const StraightStrokes& lines, const cv::Mat& strokes, const Quad& q,
                         double weight, double thickness) {
    const float left = (q[0].x + q[3].x) / 2, right = (q[1].x + q[2].x) / 2;
    const float top = (q[0].y + q[1].y) / 2, bottom = (q[2].y + q[3].y) / 2;
    const float margin = float(3 * thickness + 4);
    auto check = [&](const std::vector<cv::Rect>& boxes, const std::vector<cv::Vec2d>& fits,
                     const std::vector<double>& weights, bool across) {
        const float from = across ? left : top, to = across ? right : bottom;
        const float lo = across ? top : left, hi = across ? bottom : right;
        const float span = to - from;
        Division found;
        for (size_t i = 1; i < boxes.size(); ++i) {
            if (weights[i] < weight) continue;
            const cv::Rect& b = boxes[i];
            const float start = float(across ? b.x : b.y), end = float(across ? b.x + b.width : b.y + b.height);
            // Each end may stop short of its side by 6 % of the span, 30 pixels in 500.
            if (start > from + 0.06f * span || end < to - 0.06f * span) continue;
            // A clean line is narrow about its fitted centre line; a piece
            // of a drawing that runs along a frame is wider.
            const double spread = (across ? b.height : b.width) - std::abs(fits[i][1]) * (end - start);
            if (spread > margin) continue;
            const auto at = [&](float u) { return float(fits[i][0] + fits[i][1] * u); };
            const float mid = at((from + to) / 2);
            if (mid < lo + margin || mid > hi - margin) continue;
            // Only side 0 is measured, so the other two corners just repeat its ends.
            Quad line;
            line[0] = across ? cv::Point2f(from, at(from)) : cv::Point2f(at(from), from);
            line[1] = across ? cv::Point2f(to, at(to)) : cv::Point2f(at(to), to);
            line[2] = line[1];
            line[3] = line[0];
            // Of the 60 samples, 7 crossed still pass (0.117) and 8 do not (0.133).
            if (crossed_share(strokes, line, 0, thickness) >= 0.12) continue;
            found.divided = true;
            (across ? found.across : found.down).push_back(fits[i]);
            // Running on at one end is enough. Like strip, this stays set once any accepted line
            // shows it, so the two flags may come from different lines.
            found.through = found.through || start < from - 0.25f * span || end > to + 0.25f * span;
            // A caption box is a small part, a strip above or below the
            // picture, where lines of writing run.
            const double part = std::min(mid - lo, hi - mid);
            found.strip = found.strip || (across && span > flat_elongation * part && part < 0.3 * (hi - lo));
        }
        return found;
    };
    const Division a = check(lines.across_box, lines.across_fit, lines.across_weight, true);
    const Division d = check(lines.down_box, lines.down_fit, lines.down_weight, false);
    return {a.divided || d.divided, a.strip || d.strip, a.through || d.through, a.across, d.down};
}

std::vector<Quad> cells(const Quad& q, const Division& d, double min_side) {
    // Sides and dividing lines as lines through the upright page, each kind
    // in order: top to bottom, left to right.
    auto line_across = [](double a, double b) { return Line{cv::Point2f(0, float(a)), cv::Point2f(1, float(b))}; };
    // The second point is a direction, not an end: x changes by b for each pixel down.
    auto line_down = [](double a, double b) { return Line{cv::Point2f(float(a), 0), cv::Point2f(float(b), 1)}; };
    auto through = [](cv::Point2f p, cv::Point2f r) { return Line{p, r - p}; };
    std::vector<std::pair<float, Line>> rows{{(q[0].y + q[1].y) / 2, through(q[0], q[1])},
                                             {(q[3].y + q[2].y) / 2, through(q[3], q[2])}};
    std::vector<std::pair<float, Line>> columns{{(q[0].x + q[3].x) / 2, through(q[0], q[3])},
                                                {(q[1].x + q[2].x) / 2, through(q[1], q[2])}};
    const float mid_x = (q[0].x + q[1].x + q[2].x + q[3].x) / 4, mid_y = (q[0].y + q[1].y + q[2].y + q[3].y) / 4;
    // Tilted lines are ordered by where they pass the outline's middle: intercept 100 and slope
    // 0.02 at x = 500 give 110.
    for (const auto& f : d.across) rows.push_back({float(f[0] + f[1] * mid_x), line_across(f[0], f[1])});
    for (const auto& f : d.down) columns.push_back({float(f[0] + f[1] * mid_y), line_down(f[0], f[1])});
    auto by_place = [](const auto& l, const auto& r) { return l.first < r.first; };
    std::sort(rows.begin(), rows.end(), by_place);
    std::sort(columns.begin(), columns.end(), by_place);
    std::vector<Quad> out;
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (size_t c = 0; c + 1 < columns.size(); ++c) {
            // Also absorbs a divider found twice: rows at 0, 200, 206 and 500 with min_side 40
            // lose the 6 pixel band and keep two cells.
            if (rows[r + 1].first - rows[r].first < min_side || columns[c + 1].first - columns[c].first < min_side)
                continue;
            const auto tl = crossing(rows[r].second, columns[c].second);
            const auto tr = crossing(rows[r].second, columns[c + 1].second);
            const auto br = crossing(rows[r + 1].second, columns[c + 1].second);
            const auto bl = crossing(rows[r + 1].second, columns[c].second);
            if (tl && tr && br && bl) out.push_back({*tl, *tr, *br, *bl});
        }
    // Only the outline itself when nothing divides it.
    if (out.size() < 2) out.clear();
    return out;
}

}  // namespace quadlift
