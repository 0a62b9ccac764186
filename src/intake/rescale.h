#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

namespace quadlift {

// Pages above this many pixels are refused, as OpenCV's own codecs refuse them.
inline constexpr std::int64_t max_page_pixels = std::int64_t(1) << 30;

// Height of a page rescaled to a new width, aspect kept: trunc(h * (W / w)).
double rescaled_height(cv::Size page, std::int64_t width);

// Why a page cannot be rescaled to this width (too many pixels, or more memory
// than the machine has free), or nothing when it can. Checked before allocating.
std::optional<std::string> rescale_refusal(cv::Size page, std::int64_t width,
                                           std::uint64_t available_bytes);

// Memory the machine can give without swapping, in bytes.
std::uint64_t available_memory_bytes();

// The page rescaled (bicubic) to the working width. Throws std::runtime_error
// with a readable message when the result cannot exist.
cv::Mat rescale_to_width(const cv::Mat& page, std::int64_t width);

// The same into `into`, whose pixels are reused when it already has the
// result's size and type: a run of same-sized pages then allocates and
// faults in the working page once. Nothing else may share `into`'s pixels.
void rescale_to_width(const cv::Mat& page, std::int64_t width, cv::Mat& into);

}  // namespace quadlift
