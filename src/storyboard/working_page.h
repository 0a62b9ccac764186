#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include <opencv2/core.hpp>

#include "adjust/colour_adjust.h"
#include "view/page_view.h"

namespace quadlift {

// A page as the window works on it: decoded, rescaled to the working width,
// colours adjusted when the page has an adjustment.
struct WorkingPage {
    cv::Mat original;
    cv::Mat adjusted;  // shares original's pixels when there is no adjustment
    std::optional<QString> unreadable;  // why there is no page
    // Reduced pictures of `adjusted` for the view, when made ahead of need.
    PagePyramid reduced;
    cv::Size decoded_size;  // of the page as decoded
};

// The page made as "1. Load Image" makes it, then adjusted as "Apply" adjusts it,
// so every byte is the same as when the page is loaded alone.
WorkingPage make_working_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours);

// The working page with its reduced pictures down to 1/32 of its size: the
// view's fit of a whole page is then a small reduction of the last one.
WorkingPage make_shown_page(const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours);

// Lets go of the page on a worker: giving back a working page's memory takes
// tens of milliseconds, which the window's thread must not spend.
void release_elsewhere(WorkingPage page);

// The working page from a page already decoded.
WorkingPage working_page_from(const cv::Mat& decoded, std::int64_t width, const std::optional<ColourSettings>& colours);

}  // namespace quadlift
