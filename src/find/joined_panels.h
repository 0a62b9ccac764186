#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Two panels that strokes crossing their gutter have joined into one outline
// (reduced pixels) show as a pair of straight strokes running right across
// it with paper between them. Gives the outlines on either side of that
// gutter, through the two strokes' centres; empty when there is none.
std::vector<Quad> split_at_gutter(const cv::Mat& strokes, const Quad& outline);

}  // namespace quadlift
