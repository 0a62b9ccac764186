#include "find/corner_refine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "find/frame_trace.h"

namespace quadlift {

namespace {

// Darkest channel at a point between pixels, so coloured ink reads as dark.
float darkest(const cv::Mat& page, cv::Point2f p) {
    const int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= page.cols || y0 + 1 >= page.rows) return -1;
    const float fx = p.x - x0, fy = p.y - y0;
    auto value = [&](int x, int y) -> float {
        const uchar* px = page.ptr<uchar>(y) + x * page.channels();
        uchar v = px[0];
        for (int c = 1; c < std::min(page.channels(), 3); ++c) v = std::min(v, px[c]);
        return v;
    };
    return (1 - fy) * ((1 - fx) * value(x0, y0) + fx * value(x0 + 1, y0)) +
           fy * ((1 - fx) * value(x0, y0 + 1) + fx * value(x0 + 1, y0 + 1));
}

struct Crossing {
    float offset;
    float width;
};

// Where along `normal` the first stroke met from the inside crosses `p`.
std::optional<Crossing> stroke_offset(const cv::Mat& page, cv::Point2f p, cv::Point2f normal,
                                      float slack, float reach, MetFrom from) {
    const float step = 0.5f;
    const int n = int(slack / step);
    const int m = int(reach / step);
    std::vector<float> v(n + m + 1);
    float paper = 0;
    for (int i = -n; i <= m; ++i) {
        const float s = darkest(page, p + normal * (i * step));
        if (s < 0) return std::nullopt;
        v[i + n] = s;
        paper = std::max(paper, s);
    }
    std::vector<float> dark(v.size());
    float strongest = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        dark[i] = paper - v[i];
        strongest = std::max(strongest, dark[i]);
    }
    if (strongest < std::max(10.0f, 0.08f * paper)) return std::nullopt;
    // The first local peak of darkness that stands out, from the inside.
    int best = -1;
    for (int i = 0; i < int(dark.size()) && best < 0; ++i) {
        if (dark[i] < 0.75f * strongest) continue;
        const bool peak = (i == 0 || dark[i] >= dark[i - 1]) &&
                          (i + 1 == int(dark.size()) || dark[i] >= dark[i + 1]);
        if (peak) best = i;
    }
    if (best <= 0 || best == int(dark.size()) - 1) return std::nullopt;
    // High enough that tone or a photograph against the stroke is not counted
    // in. Tone as dark as most of the stroke, on one side, is the level the
    // stroke stands on there instead of the paper.
    float peak = dark[best];
    const int last = int(dark.size()) - 1;
    auto edge_of_run = [&](int from, int step, float base) {
        int i = from;
        while (i + step >= 0 && i + step <= last && dark[i + step] > base + 0.7f * (peak - base)) i += step;
        return i;
    };
    float base_lo = 0, base_hi = 0;
    int lo = edge_of_run(best, -1, 0), hi = edge_of_run(best, 1, 0);
    const bool tone_beyond = lo > 0 && hi == last;
    if (lo == 0 && hi < last) {
        // Tone from the inside on: the frame is the run's last peak, on the
        // paper side; grain in the tone may have stood out first.
        const float top = *std::max_element(dark.begin(), dark.begin() + hi + 1);
        for (int i = hi; i > 0; --i)
            if (dark[i] >= 0.75f * top && dark[i] >= dark[i - 1] && (i == last || dark[i] >= dark[i + 1])) {
                best = i;
                break;
            }
        peak = dark[best];
        hi = edge_of_run(best, 1, 0);
        base_lo = *std::min_element(dark.begin(), dark.begin() + best);
        lo = edge_of_run(best, -1, base_lo);
    } else if (hi == last && lo > 0) {
        base_hi = *std::min_element(dark.begin() + best + 1, dark.end());
        hi = edge_of_run(best, 1, base_hi);
    }
    const float stands_out = 0.25f * peak;
    if (from == MetFrom::paper && tone_beyond && peak - base_hi < stands_out) {
        // A thin frame as dark as the picture it holds: from the paper, the
        // frame is where the picture begins, halfway up the step.
        const float half = 0.5f * base_hi;
        int i = 1;
        while (i < best && dark[i] < half) ++i;
        const float t = (half - dark[i - 1]) / std::max(1e-3f, dark[i] - dark[i - 1]);
        return Crossing{(i - 1 + std::clamp(t, 0.0f, 1.0f) - n) * step, step};
    }
    // A stroke runs off the window, or does not stand out of the tone.
    if (lo == 0 || hi == last || peak - base_lo < stands_out || peak - base_hi < stands_out)
        return std::nullopt;
    double sum = 0, weighted = 0;
    for (int i = lo; i <= hi; ++i) {
        const float base = i < best ? base_lo : base_hi;
        const double w = dark[i] - (base + 0.35f * (peak - base));
        sum += w;
        weighted += w * (i - n) * step;
    }
    return Crossing{float(weighted / sum), (hi - lo + 1) * step};
}

// Centres of the stroke along side a→b near its end `from_a ? a : b`.
std::vector<cv::Point2f> centres_near(const cv::Mat& page, cv::Point2f a, cv::Point2f b,
                                      bool from_a, float slack, float reach, MetFrom from,
                                      std::vector<float>& widths) {
    const double length = cv::norm(b - a);
    const cv::Point2f along = (b - a) * float(1 / length);
    const cv::Point2f normal(along.y, -along.x);
    const double start = std::max(0.03 * length, 1.0 * reach);
    const double end = std::max(start + 8.0, 0.3 * length);
    const int samples = 16;
    std::vector<cv::Point2f> out;
    for (int s = 0; s < samples; ++s) {
        const double d = start + (end - start) * s / (samples - 1);
        const cv::Point2f p = from_a ? a + along * float(d) : b - along * float(d);
        if (auto o = stroke_offset(page, p, normal, slack, reach, from)) {
            out.push_back(p + normal * o->offset);
            widths.push_back(o->width);
        }
    }
    return out;
}

}  // namespace

RefinedQuad refine_corners(const cv::Mat& page, const Quad& inner, double slack, double reach, MetFrom from) {
    RefinedQuad out{inner, 0};
    std::vector<float> widths;
    for (int c = 0; c < 4; ++c) {
        const int before = (c + 3) % 4;  // side ending at corner c
        auto p1 = centres_near(page, inner[before], inner[c], false, float(slack), float(reach), from, widths);
        auto p2 = centres_near(page, inner[c], inner[(c + 1) % 4], true, float(slack), float(reach), from, widths);
        out.evidence += double(p1.size() + p2.size()) / 128;
        if (p1.size() < 5 || p2.size() < 5) continue;
        auto l1 = fit_line(p1);
        auto l2 = fit_line(p2);
        if (!l1 || !l2) continue;
        auto p = crossing(*l1, *l2);
        if (p && cv::norm(*p - inner[c]) < 2 * (slack + reach)) {
            out.quad[c] = *p;
            ++out.corners_moved;
        }
    }
    if (!widths.empty()) {
        std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
        out.stroke_width = widths[widths.size() / 2];
    }
    return out;
}

}  // namespace quadlift
