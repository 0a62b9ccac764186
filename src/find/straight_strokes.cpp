#include "find/straight_strokes.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

struct Pieces {
    cv::Mat labels;
    std::vector<double> weight;
    std::vector<double> length;
    std::vector<cv::Rect> box;
    std::vector<cv::Vec2d> fit;
};

// Pieces of the stroke map running along `run` (a 1 x n or n x 1 kernel);
// `thicken` first grows strokes across that direction, so a line slightly
// slanted still has unbroken runs.
Pieces pieces_along(const cv::Mat& strokes, const cv::Mat& ink, int threshold, cv::Size run,
                    cv::Size thicken, bool across) {
    const cv::Mat thick = cv::getStructuringElement(cv::MORPH_RECT, thicken);
    cv::Mat grown, lines;
    cv::dilate(strokes, grown, thick);
    cv::morphologyEx(grown, lines, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, run));
    lines &= strokes;
    // A faint or broken line under the noise still darkens a run along it
    // on average, where noise evens out, more than the runs beside it: a
    // ridge, where tone, hatching and a drawing darken both sides alike.
    cv::Mat darkest, mean;
    cv::dilate(ink, darkest, thick);
    cv::blur(darkest, mean, run);
    // One pass, row by row, with the runs on either side: `near` pixels
    // away, or `far` where a line the lens softened is wider. A side is
    // paper if either is; both sides must be.
    const int near = 3, far = 5;
    // Sensor noise raises the threshold for single pixels; a run's mean has
    // evened it out, so on a noisy page a faint line needs no more than
    // on a clean one.
    const int level = std::min(threshold * 2 / 5, 6);
    const int step = across ? int(mean.step1()) : 1;
    const int reach = across ? ink.rows : ink.cols;
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* m = mean.ptr<uchar>(y);
        const uchar* v = ink.ptr<uchar>(y);
        uchar* out = lines.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x) {
            const int at = across ? y : x;
            if (at < far || at + far >= reach) continue;
            const uchar* c = m + x;
            const int before = std::min(c[-near * step], c[-far * step]);
            const int after = std::min(c[near * step], c[far * step]);
            // The run is dark all along, not dark where it crosses another
            // stroke.
            if (c[0] - std::max(before, after) >= level && v[x] >= level && 2 * c[0] >= v[x]) out[x] = 255;
        }
    }
    Pieces p;
    const int n = cv::connectedComponents(lines, p.labels, 8, CV_32S, cv::CCL_GRANA);
    // Ink, and the sums for a least-squares line along the run: u runs
    // along the stroke, v across it.
    std::vector<double> mass(n, 0), su(n, 0), sv(n, 0), suu(n, 0), suv(n, 0), count(n, 0);
    std::vector<int> left(n, ink.cols), top(n, ink.rows), right(n, -1), bottom(n, -1);
    for (int y = 0; y < ink.rows; ++y) {
        const int* l = p.labels.ptr<int>(y);
        const uchar* v = ink.ptr<uchar>(y);
        for (int x = 0; x < ink.cols; ++x) {
            const int i = l[x];
            if (!i) continue;
            mass[i] += v[x];
            const double u = across ? x : y, w = across ? y : x;
            su[i] += u, sv[i] += w, suu[i] += u * u, suv[i] += u * w, count[i] += 1;
            left[i] = std::min(left[i], x), right[i] = std::max(right[i], x);
            top[i] = std::min(top[i], y), bottom[i] = std::max(bottom[i], y);
        }
    }
    p.box.assign(n, {});
    p.fit.assign(n, {});
    p.weight.assign(n, 0);
    p.length.assign(n, 0);
    const int min_length = std::max(run.width, run.height);
    // Tone, a filled shape or a photograph is no line, however long.
    const double max_thickness = std::max(14, std::max(ink.cols, ink.rows) / 100);
    for (int i = 1; i < n; ++i) {
        const cv::Rect box(left[i], top[i], right[i] - left[i] + 1, bottom[i] - top[i] + 1);
        const double length = across ? box.width : box.height;
        if (length < min_length || count[i] > max_thickness * length) continue;
        p.length[i] = length;
        p.weight[i] = mass[i] / length;
        p.box[i] = box;
        const double spread = count[i] * suu[i] - su[i] * su[i];
        const double b = spread > 0 ? (count[i] * suv[i] - su[i] * sv[i]) / spread : 0;
        p.fit[i] = {(sv[i] - b * su[i]) / count[i], b};
    }
    return p;
}

}  // namespace

StraightStrokes straight_strokes(const cv::Mat& strokes, const cv::Mat& ink, int threshold,
                                 int min_run) {
    StraightStrokes out;
    Pieces across, down;
    cv::parallel_for_(cv::Range(0, 2), [&](const cv::Range& range) {
        for (int r = range.start; r < range.end; ++r) {
            if (r == 0) across = pieces_along(strokes, ink, threshold, {min_run, 1}, {1, 3}, true);
            else down = pieces_along(strokes, ink, threshold, {1, min_run}, {3, 1}, false);
        }
    });
    out.across = across.labels;
    out.down = down.labels;
    out.across_weight = across.weight;
    out.down_weight = down.weight;
    out.across_length = across.length;
    out.down_length = down.length;
    out.across_box = across.box;
    out.down_box = down.box;
    out.across_fit = across.fit;
    out.down_fit = down.fit;
    out.map = strokes_at_least(out, 1e-9);
    return out;
}

cv::Mat strokes_at_least(const StraightStrokes& lines, double weight) {
    cv::Mat map(lines.across.size(), CV_8UC1);
    for (int y = 0; y < map.rows; ++y) {
        const int* a = lines.across.ptr<int>(y);
        const int* d = lines.down.ptr<int>(y);
        uchar* m = map.ptr<uchar>(y);
        for (int x = 0; x < map.cols; ++x)
            m[x] = (lines.across_weight[a[x]] >= weight || lines.down_weight[d[x]] >= weight) ? 255 : 0;
    }
    return map;
}

std::vector<WeighedLine> weighed_lines(const StraightStrokes& lines) {
    std::vector<WeighedLine> out;
    for (size_t i = 1; i < lines.across_weight.size(); ++i)
        if (lines.across_length[i] > 0) out.push_back({lines.across_weight[i], lines.across_length[i]});
    for (size_t i = 1; i < lines.down_weight.size(); ++i)
        if (lines.down_length[i] > 0) out.push_back({lines.down_weight[i], lines.down_length[i]});
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.length > b.length; });
    return out;
}

}  // namespace quadlift
