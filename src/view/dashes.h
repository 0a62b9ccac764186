#pragma once

#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

using Dash = std::pair<cv::Point2d, cv::Point2d>;

// A closed outline as dashes `on` long with `off` between them, the pattern
// running on round the corners rather than starting again at each one, so
// short sides still show both dashes and gaps.
std::vector<Dash> dashes_round(const std::vector<cv::Point2d>& outline, double on, double off);

// Dashes and gaps of a drawn outline, in multiples of its line's thickness.
inline constexpr double dash_on = 6.0;
inline constexpr double dash_off = 4.0;

// The closed outline drawn dashed; `shift` fraction bits place the dashes'
// ends between pixels, as cv::line takes them.
void draw_dashed_outline(cv::Mat& canvas, const std::vector<cv::Point2d>& outline, const cv::Scalar& colour,
                         int thickness, int line_type, int shift = 0);

}  // namespace quadlift
