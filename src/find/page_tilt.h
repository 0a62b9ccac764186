#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// The angle (radians, within ±30°) by which the page's straight strokes are
// turned from the picture's axes: the frames and rules of a sheet run in two
// square directions, so turning the page by it lines the most stroke pixels
// up on the fewest lines across and down. Only strokes where `mask` is set
// count (all when it is empty). Zero on a page without strokes.
double page_tilt(const cv::Mat& strokes, const cv::Mat& mask);

// The page turned upright: `forward` maps picture points to upright points,
// `back` the other way. A turn about the centre, or a photographed sheet seen
// square on (see sheet_view.h).
struct Upright {
    cv::Mat forward;  // 3 x 3, CV_64F
    cv::Mat back;
    cv::Size size;
    bool identity = true;  // a scan lying square: nothing to turn
};

Upright upright_turn(cv::Size size, double tilt);
cv::Mat turned(const cv::Mat& image, const Upright& turn, int interpolation);
cv::Point2f apply(const cv::Mat& transform, cv::Point2f p);

}  // namespace quadlift
