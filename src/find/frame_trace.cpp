/*
 * Turns a rough outline into one that runs through the middle of its frame strokes, by probing the
 * stroke map at right angles to each side. The stroke centres found along a side are fitted with a
 * line, and neighbouring lines are crossed to give the corners. Tracing fails as a whole if one
 * side is very short or yields fewer than two centres, or if neighbouring lines are parallel. Both
 * tracing and inward shifting rely on clockwise corners.
 */
#include "find/frame_trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

// Pixels off the page read as 0, so probes near the border need no bounds check and find no stroke
// there.
uchar at(const cv::Mat& m, cv::Point2f p) {
    const int x = cvRound(p.x), y = cvRound(p.y);
    if (x < 0 || y < 0 || x >= m.cols || y >= m.rows) return 0;
    return m.at<uchar>(y, x);
}

// Taken by value because nth_element reorders it; an even count gives the upper of the two middle
// values.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

}  // namespace

std::optional<cv::Point2f> crossing(const Line& a, const Line& b) {
    const double det = double(a.direction.x) * b.direction.y - double(a.direction.y) * b.direction.x;
    // For unit directions det is the sine of the angle between the lines, so this rejects nearly
    // parallel ones.
    if (std::abs(det) < 1e-6) return std::nullopt;
    const cv::Point2f d = b.point - a.point;
    const double t = (double(d.x) * b.direction.y - double(d.y) * b.direction.x) / det;
    return cv::Point2f(float(a.point.x + t * a.direction.x), float(a.point.y + t * a.direction.y));
}

std::optional<Line> fit_line(const std::vector<cv::Point2f>& points) {
    if (points.size() < 2) return std::nullopt;
    cv::Vec4f l;
    cv::fitLine(points, l, cv::DIST_HUBER, 0, 0.01, 0.01);
    // fitLine gives the direction first and then a point, the reverse of Line's order.
    return Line{{l[2], l[3]}, {l[0], l[1]}};
}

std::optional<TracedFrame> trace_frame(const StrokeMap& map, const Quad& inner) {
    TracedFrame out;
    const int reach = 8;  // reduced pixels beyond the inner edge
    const int look = std::max(map.paper.cols, map.paper.rows) / 90;
    std::array<Line, 4> lines;
    std::vector<double> runs, outside, inside;
    for (int side = 0; side < 4; ++side) {
        const cv::Point2f a = inner[side], b = inner[(side + 1) % 4];
        const double length = cv::norm(b - a);
        if (length < 4) return std::nullopt;
        const cv::Point2f along = (b - a) * float(1 / length);
        const cv::Point2f normal(along.y, -along.x);  // outward for clockwise corners
        const int samples = std::clamp(int(length / 3), 12, 150);
        std::vector<cv::Point2f> centres;
        std::vector<double> masses;
        std::vector<char> hit(samples, 0);
        for (int s = 0; s < samples; ++s) {
            // Samples cover the middle 90% of the side, from 0.05 to 0.95.
            const float t = 0.05f + 0.9f * (s + 0.5f) / samples;
            const cv::Point2f p = a + (b - a) * t;
            int first = -1, last = -1;
            // Starts two pixels inside, in case the outline already sits on the stroke, and keeps
            // only the first run of ink.
            for (int o = -2; o <= reach; ++o) {
                const bool ink = at(map.strokes, p + normal * float(o)) != 0;
                if (ink && first < 0) first = o;
                if (first >= 0) {
                    if (!ink) break;
                    last = o;
                }
            }
            if (first < 0) {
                // Misses count as zero, so a side with hits on under half its samples gets weight
                // 0.
                masses.push_back(0);
                continue;
            }
            hit[s] = 1;
            double mass = 0;
            for (int o = first - 1; o <= last + 1; ++o) mass += at(map.ink, p + normal * float(o));
            masses.push_back(mass);
            centres.push_back(p + normal * (0.5f * (first + last)));
            runs.push_back(last - first + 1);
            outside.push_back(at(map.paper, p + normal * float(last + look)));
            inside.push_back(at(map.paper, p - normal * float(look)));
        }
        out.support[side] = double(centres.size()) / samples;
        const int end = std::max(2, samples / 8);
        out.corner_support = std::min({out.corner_support,
                                       std::count(hit.begin(), hit.begin() + end, 1) / double(end),
                                       std::count(hit.end() - end, hit.end(), 1) / double(end)});
        out.weight[side] = median(masses);
        auto line = fit_line(centres);
        if (!line) return std::nullopt;
        lines[side] = *line;
    }
    for (int c = 0; c < 4; ++c) {
        // Corner c joins the side ending there and the side starting there: corner 0 crosses sides
        // 3 and 0.
        auto p = crossing(lines[(c + 3) % 4], lines[c]);
        if (!p) return std::nullopt;
        out.centre_line[c] = *p;
    }
    out.thickness = median(runs);
    const double in = median(inside);
    out.outside_light = in > 0 ? median(outside) / in : 0;
    return out;
}

Quad shrunk(const Quad& q, double by) {
    std::array<Line, 4> sides;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = q[(i + 1) % 4] - q[i];
        const double len = cv::norm(d);
        if (len < 1e-6) return q;
        // A top side running along (1, 0) has inward (0, 1), which is down the page.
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

}  // namespace quadlift
