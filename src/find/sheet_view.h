#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "find/page_tilt.h"
#include "shapes/quad.h"

namespace quadlift {

// The sheet's four corners (top-left, top-right, bottom-right, bottom-left)
// when its outline is a quadrilateral lying wholly in the picture: a sheet
// running off the picture's edge, or an outline that is no quadrilateral,
// gives none.
std::optional<Quad> sheet_corners(const std::vector<cv::Point>& outline, cv::Size picture);

// The picture seen square on to the sheet: its corners go to a rectangle of
// their sides' mean lengths, so frames printed or ruled along the sheet run
// straight across and down however the camera leant. The upright page keeps
// the picture's size, widened only where the sheet would not fit; none for a
// sheet with no width or height.
std::optional<Upright> upright_sheet(cv::Size picture, const Quad& corners);

}  // namespace quadlift
