/*
 * Turns a marked four-cornered outline into an upright picture. The corners are sorted, the
 * rectangle's size is taken from the edge lengths, the page is warped into it, and the result is
 * resized if the mode asks for another size. Sizes are checked before any pixels are made.
 */
#include "export/rectify.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "export/scratch.h"
#include "intake/rescale.h"

namespace quadlift {

namespace {

float edge_length(cv::Point2f a, cv::Point2f b) {
    const cv::Point2f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

std::optional<cv::Size> scaled_size(cv::Size warped, const std::string& mode) {
    cv::Size size = warped;
    if (mode == "1080 tall") {
        // A panel of 800 by 1200 gets scale 0.9 and becomes 720 by 1080. A very narrow one can
        // truncate to width 0, which the last check refuses.
        const double scale = 1080.0 / warped.height;
        size = {static_cast<int>(warped.width * scale), 1080};
    } else if (mode == "1920 wide") {
        const double scale = 1920.0 / warped.width;
        const double height = std::trunc(warped.height * scale);
        // Tested as a double before the cast, since a very tall, thin panel could give a height
        // that does not fit an int.
        if (height * 1920 > static_cast<double>(max_page_pixels)) return std::nullopt;
        size = {1920, static_cast<int>(height)};
    }
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

}  // namespace

cv::Size rectified_size(const Quad& p) {
    const int width = static_cast<int>((edge_length(p[1], p[0]) + edge_length(p[3], p[2])) / 2.0f);
    const int height = static_cast<int>((edge_length(p[2], p[1]) + edge_length(p[0], p[3])) / 2.0f);
    // 401 becomes 500 while 400 stays 400, and 0 stays 0, so a flat outline is still recognised as
    // empty.
    return {width, (height + 99) / 100 * 100};
}

std::optional<cv::Mat> rectify_panel(const Panel& panel, const cv::Mat& source, const std::string& mode) {
    return rectify_panel(panel, source, mode, nullptr);
}

std::optional<cv::Mat> rectify_panel(const Panel& panel, const cv::Mat& source, const std::string& mode,
                                     PanelScratch* scratch) {
    Quad corners;
    std::transform(panel.box.begin(), panel.box.end(), corners.begin(),
                   [](cv::Point p) { return cv::Point2f(p); });
    const Quad p = sort_corners(corners);
    const cv::Size size = rectified_size(p);
    // Must come before scaled_size, which divides by the width or height.
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    const auto output = scaled_size(size, mode);
    if (!output) return std::nullopt;

    // Corners map to the outermost pixels, numbered 0 to size - 1, in the order top-left,
    // top-right, bottom-right, bottom-left.
    const float w = static_cast<float>(size.width - 1), h = static_cast<float>(size.height - 1);
    const Quad target{cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)};
    const cv::Mat m = cv::getPerspectiveTransform(p.data(), target.data());
    cv::Mat warped = scratch ? scratch->warped(size, source.type()) : cv::Mat();
    // OpenCV keeps a destination that already has the right size and type, so the warp lands in
    // the scratch's pixels when one is given.
    cv::warpPerspective(source, warped, m, size);
    if (*output == size) return warped;

    cv::Mat scaled = scratch ? scratch->scaled(*output, source.type()) : cv::Mat();
    cv::resize(warped, scaled, *output, 0, 0, cv::INTER_CUBIC);
    return scaled;
}

}  // namespace quadlift
