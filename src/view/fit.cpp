/*
 * Fits an image whole into a view, centred, and converts points between the two. The drawing size
 * and both point mappings rest on the same fit_scale, so they must change together or clicks would
 * miss what is shown. Image and view sizes must be above zero, since the scale is a quotient that
 * the mappings also divide by.
 */
#include "view/fit.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace quadlift {

double fit_scale(cv::Size image, cv::Size view) {
    // The smaller quotient wins, so neither side overflows: 1600 x 800 in 800 x 600 gives 0.5, not
    // 0.75.
    return std::min(static_cast<double>(view.width) / image.width,
                    static_cast<double>(view.height) / image.height);
}

cv::Size fitted_size(cv::Size image, cv::Size view) {
    const double s = fit_scale(image, view);
    return {static_cast<int>(image.width * s), static_cast<int>(image.height * s)};
}

cv::Size usable_view_size(cv::Size view) {
    if (view.width <= 1 || view.height <= 1) return {800, 600};
    return view;
}

cv::Mat fit_to_view(const cv::Mat& image, cv::Size view) {
    cv::Mat fitted;
    cv::resize(image, fitted, fitted_size(image.size(), view));
    return fitted;
}

namespace {

// Where the fitted picture's top-left corner sits in the view. Floor division,
// so that an odd margin puts the extra pixel after the picture.
cv::Point picture_origin(cv::Size view, cv::Size image) {
    const cv::Size shown = fitted_size(image, view);
    return {static_cast<int>(std::floor((view.width - shown.width) / 2.0)),
            static_cast<int>(std::floor((view.height - shown.height) / 2.0))};
}

}  // namespace

cv::Point map_view_point(cv::Point event, cv::Size view, cv::Size image) {
    const double s = fit_scale(image, view);
    const cv::Point origin = picture_origin(view, image);
    const int ox = origin.x;
    const int oy = origin.y;
    // Continuing that example, the picture is 800 x 400 with its corner at (0, 100), so a click at
    // (400, 300) gives pixel (800, 400).
    const double x = std::trunc((event.x - ox) / s);
    const double y = std::trunc((event.y - oy) / s);
    // Clamped while still a double, up to the last pixel and not the size, so the result can index
    // the image.
    return {static_cast<int>(std::clamp(x, 0.0, image.width - 1.0)),
            static_cast<int>(std::clamp(y, 0.0, image.height - 1.0))};
}

cv::Point2d map_page_point(cv::Point2d page, cv::Size view, cv::Size image) {
    const double s = fit_scale(image, view);
    const cv::Point origin = picture_origin(view, image);
    // Left unrounded, so marks can be placed between pixels.
    return {origin.x + page.x * s, origin.y + page.y * s};
}

}  // namespace quadlift

namespace quadlift {

cv::Mat make_thumbnail(const cv::Mat& panel, double ratio) {
    // At ratio 2 the height is 240, so a panel 600 wide and 480 high becomes 300 x 240.
    const int height = static_cast<int>(thumbnail_height * ratio);
    const double scale = static_cast<double>(height) / panel.rows;
    cv::Mat thumbnail;
    cv::resize(panel, thumbnail, cv::Size(static_cast<int>(panel.cols * scale), height));
    return thumbnail;
}

}  // namespace quadlift
