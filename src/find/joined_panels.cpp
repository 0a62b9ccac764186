#include "find/joined_panels.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quadlift {

namespace {

bool ink_at(const cv::Mat& strokes, cv::Point2f p) {
    const int x = cvRound(p.x), y = cvRound(p.y);
    return x >= 0 && y >= 0 && x < strokes.cols && y < strokes.rows && strokes.at<uchar>(y, x);
}

template <typename Probe>
double share_along(cv::Point2f a, cv::Point2f b, Probe probe) {
    const int samples = std::clamp(int(cv::norm(b - a) / 3), 10, 200);
    int hits = 0;
    for (int i = 0; i < samples; ++i)
        if (probe(a + (b - a) * (0.03f + 0.94f * (i + 0.5f) / samples))) ++hits;
    return double(hits) / samples;
}

// Whether at least `need` of the segment a→b has ink within a pixel; gives
// up as soon as too much is missing, which is nearly always at once.
bool mostly_ink(const cv::Mat& strokes, cv::Point2f a, cv::Point2f b, double need) {
    const int samples = std::clamp(int(cv::norm(b - a) / 3), 10, 200);
    const int allowed = int((1 - need) * samples);
    int missing = 0;
    for (int i = 0; i < samples; ++i)
        if (!ink_at(strokes, a + (b - a) * (0.03f + 0.94f * (i + 0.5f) / samples)) &&
            ++missing > allowed)
            return false;
    return true;
}

struct Cut {
    double a, b;  // fractions along the two opposite sides
};

// Straight strokes from side a0→a1 across to side b0→b1, as fractions along
// each; one entry per stroke.
std::vector<Cut> crossing_strokes(const cv::Mat& strokes, cv::Point2f a0, cv::Point2f a1,
                                  cv::Point2f b0, cv::Point2f b1) {
    const int steps = int(std::max(cv::norm(a1 - a0), cv::norm(b1 - b0)));
    const int slope = std::max(2, steps / 50);
    auto at = [](cv::Point2f p, cv::Point2f q, double t) { return p + (q - p) * float(t); };
    std::vector<Cut> cuts;
    Cut first{0, 0};
    int last = -1000;
    for (int i = steps / 25; i <= steps - steps / 25; ++i) {
        const double ta = double(i) / steps;
        std::optional<double> hit;
        for (int k = 0; k <= 2 * slope && !hit; ++k) {
            const int d = (k % 2 ? 1 : -1) * ((k + 1) / 2);  // 0, 1, -1, 2, -2, ...
            const double tb = ta + double(d) / steps;
            if (mostly_ink(strokes, at(a0, a1, ta), at(b0, b1, tb), 0.93)) hit = tb;
        }
        if (!hit) continue;
        const double best_tb = *hit;
        if (i - last <= 3 && !cuts.empty()) {
            // The same stroke, one step further: keep its middle.
            cuts.back() = {first.a + (ta - first.a) / 2, first.b + (best_tb - first.b) / 2};
        } else {
            first = {ta, best_tb};
            cuts.push_back(first);
        }
        last = i;
    }
    return cuts;
}

std::optional<std::pair<Cut, Cut>> gutter(const cv::Mat& strokes, cv::Point2f a0, cv::Point2f a1,
                                          cv::Point2f b0, cv::Point2f b1) {
    const auto cuts = crossing_strokes(strokes, a0, a1, b0, b1);
    auto at = [](cv::Point2f p, cv::Point2f q, double t) { return p + (q - p) * float(t); };
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Cut& c1 = cuts[i];
        const Cut& c2 = cuts[i + 1];
        if (c2.a - c1.a > 0.12) continue;
        // Paper down the middle of the gutter.
        const Cut mid{(c1.a + c2.a) / 2, (c1.b + c2.b) / 2};
        const double ink = share_along(at(a0, a1, mid.a), at(b0, b1, mid.b),
                                       [&](cv::Point2f p) { return ink_at(strokes, p); });
        if (ink < 0.3) return std::pair{c1, c2};
    }
    return std::nullopt;
}

}  // namespace

std::vector<Quad> split_at_gutter(const cv::Mat& strokes, const Quad& q) {
    auto at = [](cv::Point2f p, cv::Point2f r, double t) { return p + (r - p) * float(t); };
    // A gutter between rows: strokes from the left side (0→3) to the right (1→2).
    if (auto g = gutter(strokes, q[0], q[3], q[1], q[2])) {
        const auto [c1, c2] = *g;
        return {Quad{q[0], q[1], at(q[1], q[2], c1.b), at(q[0], q[3], c1.a)},
                Quad{at(q[0], q[3], c2.a), at(q[1], q[2], c2.b), q[2], q[3]}};
    }
    // Between columns: strokes from the top side (0→1) to the bottom (3→2).
    if (auto g = gutter(strokes, q[0], q[1], q[3], q[2])) {
        const auto [c1, c2] = *g;
        return {Quad{q[0], at(q[0], q[1], c1.a), at(q[3], q[2], c1.b), q[3]},
                Quad{at(q[0], q[1], c2.a), q[1], q[2], at(q[3], q[2], c2.b)}};
    }
    return {};
}

}  // namespace quadlift
