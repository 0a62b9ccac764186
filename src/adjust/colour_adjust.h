#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

struct ColourSettings {
    int brightness = 0;       // -100 .. 100
    double contrast = 1.0;    // 0.5 .. 2.0
    double saturation = 1.0;  // 0.0 .. 2.0
    bool operator==(const ColourSettings&) const = default;
};

// The page with brightness, contrast and saturation applied:
// BGR -> HSV (8-bit) -> saturation scaled in float32, clamped, truncated ->
// BGR -> |v * contrast + brightness| saturated to 8 bits.
// Every step is per pixel, so the page is processed in cache-sized bands of
// rows on all cores; the bytes are those of the whole-page steps.
// The result goes into `into` when it is a page of the same size and type
// (its pixels are all written), else into a new page.
cv::Mat adjust_colours(const cv::Mat& page, const ColourSettings& settings, cv::Mat into = {});

}  // namespace quadlift

namespace quadlift {

inline constexpr int preview_width = 600;

// Source indices that a bilinear resize from `from` to `to` samples along one
// axis (the two pixels around each position, and a third where single
// precision could move the position past a whole number), ascending and
// without repeats.
std::vector<int> bilinear_sources(int from, int to);

// What a run of previews of one page keeps from one to the next, so that a
// preview after the first asks the system for no memory.
struct PreviewBuffers {
    cv::Mat scratch;  // page-sized; only the pixels the resize samples are filled
    cv::Mat sampled, adjusted;
    cv::Mat hsv, bgr, ends_hsv, ends_bgr;
};

// The adjusted page resized (bilinear) to `size`, with the bytes of
// resize(adjust_colours(page)). The adjustment is per pixel and the resize reads
// only the rows and columns it samples, so only those are adjusted, into
// `buffers.scratch` (whose other pixels never matter).
cv::Mat adjusted_preview(const cv::Mat& page, const ColourSettings& settings, cv::Size size, PreviewBuffers& buffers);

// Size of the adjustment preview: 600 wide with the height in proportion
// (truncated); a page too tall for the room left is fitted to that height.
cv::Size preview_size(cv::Size page, int room_height);

}  // namespace quadlift
