/*
 * Loads a page as reduced BGR pixels and cuts upright panel pictures out of them. page_pixels
 * returns the pixels with the scale from the marks' working pixels to its own, and fitted_panel
 * needs that scale to place a panel's corners. One PagePixels can serve several panels of its
 * page.
 */
#include "timing/panel_picture.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "adjust/colour_adjust.h"
#include "export/rectify.h"
#include "intake/read_page.h"
#include "shapes/quad.h"
#include "storyboard/page_finding.h"

namespace quadlift {

PagePixels page_pixels(const TimedPage& page, int widest) {
    cv::Mat pixels = page.working;
    cv::Size working = page.working_size;
    if (pixels.empty()) {
        ReadPage read = read_page(page.path);
        if (read.page.empty()) return {};
        pixels = std::move(read.page);
        // Taken from the page as read, before the shrinking below changes the size of pixels.
        if (working.empty()) working = working_size_of(pixels.size(), page.working_width);
        if (page.colours) {
            // Adjusting is per pixel: reduced first, it costs a fraction and looks the same.
            const double shrink = std::min(1.0, double(widest) / pixels.cols);
            if (shrink < 1.0) cv::resize(pixels, pixels, {}, shrink, shrink, cv::INTER_AREA);
            pixels = adjust_colours(pixels, *page.colours);
        }
    }
    if (working.empty()) working = pixels.size();
    if (pixels.cols > widest) {
        // Copying a cv::Mat shares its data, so the reduced page gets a Mat of its own and
        // page.working stays as it was.
        cv::Mat reduced;
        const double shrink = double(widest) / pixels.cols;
        cv::resize(pixels, reduced, {}, shrink, shrink, cv::INTER_AREA);
        pixels = std::move(reduced);
    }
    // A working width of 6000 reduced to 1500 gives 0.25, so a mark at x 2000 lies at 500 here.
    return {pixels, double(pixels.cols) / working.width};
}

QImage fitted_panel(const PagePixels& page, const std::array<cv::Point, 4>& box, QSize bound) {
    if (page.pixels.empty() || bound.isEmpty()) return {};
    Quad corners;
    std::transform(box.begin(), box.end(), corners.begin(), [](cv::Point p) { return cv::Point2f(p); });
    const Quad sorted = sort_corners(corners);
    // The upright panel's shape is the exported file's.
    const cv::Size upright = rectified_size(sorted);
    if (upright.width <= 0 || upright.height <= 0) return {};
    // The tighter side decides: 800x400 in a bound of 320x180 gives min(0.4, 0.45), so 320x160. A
    // small panel is enlarged, as the factor may pass 1.
    const double fit = std::min(double(bound.width()) / upright.width, double(bound.height()) / upright.height);
    const cv::Size size(std::max(1, int(std::lround(upright.width * fit))), std::max(1, int(std::lround(upright.height * fit))));

    Quad source;
    for (int i = 0; i < 4; ++i) source[i] = sorted[i] * float(page.scale);
    // Corners map to the first and last pixel, so a width of 320 ends at x 319.
    const float w = float(size.width - 1), h = float(size.height - 1);
    const Quad target{cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)};
    cv::Mat warped;
    cv::warpPerspective(page.pixels, warped, cv::getPerspectiveTransform(source.data(), target.data()), size,
                        cv::INTER_AREA, cv::BORDER_REPLICATE);
    cv::Mat rgb;
    cv::cvtColor(warped, rgb, cv::COLOR_BGR2RGB);
    // The QImage only borrows rgb's buffer, which dies with this call; copy() gives the picture
    // its own.
    return QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).copy();
}

}  // namespace quadlift
