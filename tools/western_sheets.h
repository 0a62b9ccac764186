#pragma once

// Storyboard sheets as live-action and comic artists lay them out: a few wide
// panels with ruled lines for dialogue, 16:9 panels beside or above boxes for
// the shot's fields, comic rows of unequal panels; a single panel over the
// whole printable area; and a page of the script with no panel at all.

#include <string>

#include <opencv2/core.hpp>

#include "sheet_plan.h"

namespace pageset {

bool is_western_sheet(const std::string& layout);

// `area` is inside the sheet's margins, under its header line; `size` the
// whole sheet; `gutter` scales the gaps between panels.
void plan_western_sheet(Plan& plan, const std::string& layout, const cv::Rect2d& area, cv::Size size, double gutter,
                        cv::RNG& rng);

}  // namespace pageset
