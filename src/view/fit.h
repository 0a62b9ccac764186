#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// Scale that makes an image touch the view's edges; it both reduces and enlarges.
double fit_scale(cv::Size image, cv::Size view);

// The picture's size on screen: each side multiplied by the fit scale, truncated.
cv::Size fitted_size(cv::Size image, cv::Size view);

// A view that has not been laid out yet reports 1 x 1 or less; fit into 800 x 600 then.
cv::Size usable_view_size(cv::Size view);

// The picture shown in the view: the image resized (bilinear) to its fitted size.
// Stays BGR: the toolkit is handed BGR bytes, so no channel swap is needed.
cv::Mat fit_to_view(const cv::Mat& image, cv::Size view);

// A size in logical pixels as device pixels, truncated.
inline cv::Size in_device_pixels(cv::Size logical, double ratio) {
    return {static_cast<int>(logical.width * ratio), static_cast<int>(logical.height * ratio)};
}

// Inverse of the fit: a mouse position relative to the view, to a pixel of the
// image, clamped to the image so that clicks in the margins land on its edges.
cv::Point map_view_point(cv::Point event, cv::Size view, cv::Size image);

// The other way: where a page position appears in the view, in logical pixels.
cv::Point2d map_page_point(cv::Point2d page, cv::Size view, cv::Size image);

}  // namespace quadlift

namespace quadlift {

inline constexpr int thumbnail_height = 120;

// A panel as a thumbnail 120 pixels high, width in proportion (truncated),
// bilinear; `ratio` device pixels to the pixel on high-density screens.
cv::Mat make_thumbnail(const cv::Mat& panel, double ratio = 1.0);

}  // namespace quadlift
