#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

double quad_area(const Quad& q);
// The part of convex polygon `subject` inside convex polygon `clip`, clipped
// against each of its edges in turn. OpenCV's intersectConvexConvex can
// misjudge polygons that share an edge, or nearly all of one, as the panels
// of a gutterless grid and the same panel found twice do.
std::vector<cv::Point2f> clipped(std::vector<cv::Point2f> subject, const std::vector<cv::Point2f>& clip);
double quad_iou(const Quad& a, const Quad& b);
// Share of a's area that lies inside b.
double share_inside(const Quad& a, const Quad& b);
bool is_convex(const Quad& q);
// Side i runs from corner i to corner i+1.
double side_length(const Quad& q, int side);
// Longer over shorter, taking the mean of opposite sides.
double elongation(const Quad& q);
Quad scaled(const Quad& q, double factor);
cv::Point2f centre(const Quad& q);

}  // namespace quadlift
