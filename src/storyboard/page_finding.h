#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include <opencv2/core.hpp>

#include "shapes/panel.h"
#include "shapes/quad.h"
#include "shapes/scaled_panels.h"
#include "storyboard/sidecar.h"

namespace quadlift {

// Longest side of a page's picture in the page list, in pixels.
inline constexpr int thumbnail_side = 200;

// What finding gives for one page.
struct PageFindings {
    std::optional<QString> unreadable;  // why the page cannot be read; nothing else is set then
    cv::Size working_size;
    cv::Size page_size;  // as decoded
    cv::Mat thumbnail;
    Panels panels;  // in working pixels, those the finder is unsure of flagged
    bool may_miss = false;  // the finder may have missed a panel
};

// The size of the page rescaled to the working width.
cv::Size working_size_of(cv::Size decoded, std::int64_t width);

// The page reduced to fit a square of `thumbnail_side`.
cv::Mat make_thumbnail(const cv::Mat& page);

// Decodes the page and finds its panels with window_finder on it as decoded
// (finding costs the same at any width, and the decoded page is a fraction of
// the working one).
PageFindings find_on_page(const QString& path, std::int64_t width);

}  // namespace quadlift
