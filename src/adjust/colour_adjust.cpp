#include "adjust/colour_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "shapes/large_mat.h"

namespace quadlift {

namespace {

// The steps on `block`, through caller-kept buffers of its size.
void adjust_through(const cv::Mat& block, const ColourSettings& settings, cv::Mat& out, cv::Mat& hsv, cv::Mat& bgr) {
    cv::cvtColor(block, hsv, cv::COLOR_BGR2HSV);
    // Hue and value are whole numbers that survive the float round trip, so
    // only saturation is touched: multiplied in float32, clamped, truncated;
    // worked out once for each of its 256 values. A factor of one keeps it.
    if (settings.saturation != 1.0) {
        const float factor = static_cast<float>(settings.saturation);
        uchar scaled[256];
        for (int s = 0; s < 256; ++s) scaled[s] = static_cast<uchar>(std::clamp(s * factor, 0.0f, 255.0f));
        for (int y = 0; y < hsv.rows; ++y) {
            auto* px = hsv.ptr<cv::Vec3b>(y);
            for (int x = 0; x < hsv.cols; ++x) px[x][1] = scaled[px[x][1]];
        }
    }
    cv::cvtColor(hsv, bgr, cv::COLOR_HSV2BGR);
    cv::convertScaleAbs(bgr, out, settings.contrast, settings.brightness);
}

}  // namespace

cv::Mat adjust_colours(const cv::Mat& page, const ColourSettings& settings, cv::Mat into) {
    cv::Mat result = into.size() == page.size() && into.type() == page.type() ? into : large_mat(page.size(), page.type());
    // About 1 MB of page per band: read once, written once, while in cache.
    const int band_rows = std::max(1, (1 << 20) / std::max(1, static_cast<int>(page.step)));
    const int bands = (page.rows + band_rows - 1) / band_rows;
    // One run of bands for each thread, whose band-sized buffers serve band
    // after band: fresh ones would be fresh pages from the system every time.
    cv::parallel_for_(
        cv::Range(0, bands),
        [&](const cv::Range& range) {
            cv::Mat hsv, bgr;
            for (int b = range.start; b < range.end; ++b) {
                const cv::Range rows(b * band_rows, std::min(page.rows, (b + 1) * band_rows));
                cv::Mat out = result.rowRange(rows);
                adjust_through(page.rowRange(rows), settings, out, hsv, bgr);
            }
        },
        std::max(1, cv::getNumThreads()));
    return result;
}

}  // namespace quadlift

namespace quadlift {

std::vector<int> bilinear_sources(int from, int to) {
    std::vector<int> sources;
    const double scale = static_cast<double>(from) / to;
    auto add = [&](int k) {
        const int i = std::clamp(k, 0, from - 1);
        if (sources.empty() || sources.back() < i) sources.push_back(i);
    };
    for (int d = 0; d < to; ++d) {
        const double x = (d + 0.5) * scale - 0.5;
        const double whole = std::floor(x);
        const int s = static_cast<int>(whole);
        // The resize blends pixels s and s + 1, but finds s in single
        // precision: where that rounding could cross a whole number, the
        // neighbour on that side is sampled too.
        const double slack = 4.0 * (std::abs(x) + 1.0) * std::numeric_limits<float>::epsilon();
        if (x - whole < slack) add(s - 1);
        add(s);
        add(s + 1);
        if (whole + 1.0 - x < slack) add(s + 2);
    }
    return sources;
}

cv::Mat adjusted_preview(const cv::Mat& page, const ColourSettings& settings, cv::Size size, PreviewBuffers& buffers) {
    const std::vector<int> rows = bilinear_sources(page.rows, size.height);
    std::vector<int> cols = bilinear_sources(page.cols, size.width);
    // The conversions take whole vectors of pixels along a row and finish the
    // row one pixel at a time, and the two ways may round differently. A
    // sampled pixel must go the way it goes in the whole page: the last
    // `tail` columns (as many, modulo any vector width, as the page's row) are
    // adjusted as they stand; the other samples are packed into rows padded to
    // whole vectors, as they lie inside the page's rows.
    constexpr int widest_vector = 128;
    const int tail = std::min(page.cols, page.cols % widest_vector + widest_vector);
    const int tail_start = page.cols - tail;
    cols.erase(std::lower_bound(cols.begin(), cols.end(), tail_start), cols.end());
    const int packed = static_cast<int>(cols.size());
    const int padded = (packed + widest_vector - 1) / widest_vector * widest_vector;

    cv::Mat& sampled = buffers.sampled;
    sampled.create(static_cast<int>(rows.size()), padded + tail, CV_8UC3);
    sampled.colRange(packed, padded).setTo(cv::Scalar::all(0));
    for (int r = 0; r < sampled.rows; ++r) {
        const auto* in = page.ptr<cv::Vec3b>(rows[r]);
        auto* out = sampled.ptr<cv::Vec3b>(r);
        for (int c = 0; c < packed; ++c) out[c] = in[cols[c]];
        std::copy(in + tail_start, in + page.cols, out + padded);
    }
    cv::Mat& adjusted = buffers.adjusted;
    adjusted.create(sampled.size(), CV_8UC3);
    const cv::Mat inside = sampled.colRange(0, padded), last = sampled.colRange(padded, padded + tail);
    cv::Mat adjusted_inside = adjusted.colRange(0, padded), adjusted_last = adjusted.colRange(padded, padded + tail);
    if (padded > 0) adjust_through(inside, settings, adjusted_inside, buffers.hsv, buffers.bgr);
    adjust_through(last, settings, adjusted_last, buffers.ends_hsv, buffers.ends_bgr);

    cv::Mat& scratch = buffers.scratch;
    scratch.create(page.size(), CV_8UC3);
    for (int r = 0; r < adjusted.rows; ++r) {
        const auto* in = adjusted.ptr<cv::Vec3b>(r);
        auto* out = scratch.ptr<cv::Vec3b>(rows[r]);
        for (int c = 0; c < packed; ++c) out[cols[c]] = in[c];
        std::copy(in + padded, in + padded + tail, out + tail_start);
    }
    cv::Mat preview;
    cv::resize(scratch, preview, size);
    return preview;
}

cv::Size preview_size(cv::Size page, int room_height) {
    const int height = static_cast<int>(page.height * (static_cast<double>(preview_width) / page.width));
    if (height <= room_height) return {preview_width, height};
    const int width = static_cast<int>(page.width * (static_cast<double>(room_height) / page.height));
    return {std::max(1, width), room_height};
}

}  // namespace quadlift
