#pragma once

#include <array>
#include <optional>

#include <QImage>
#include <QString>

#include <opencv2/core.hpp>

#include "timing/panel_store.h"

namespace quadlift {

// A page's pixels to straighten panels from, reduced to what the pictures
// need, with the factor from the marks' working pixels to its own.
struct PagePixels {
    cv::Mat pixels;  // BGR; empty when the page cannot be read
    double scale = 1.0;
};

// The page in memory when it is, else read from its file, colours adjusted,
// no wider than `widest`.
PagePixels page_pixels(const TimedPage& page, int widest);

// The panel straightened upright as export straightens it, fitted inside
// `bound`: never the full-size panel. A null picture when its corners enclose no area.
QImage fitted_panel(const PagePixels& page, const std::array<cv::Point, 4>& box, QSize bound);

}  // namespace quadlift
