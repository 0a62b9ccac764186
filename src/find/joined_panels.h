#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Two panels that strokes crossing their gutter have joined into one outline
// (reduced pixels) show as a pair of straight strokes running right across
// it with paper between them. Gives the outlines on either side of that
// gutter, through the two strokes' centres; empty when there is none.
// `widened_strokes` is the stroke map grown by a pixel all round, so that a
// line through a stroke need not hit its exact pixels.
std::vector<Quad> split_at_gutter(const cv::Mat& widened_strokes, const Quad& outline);

}  // namespace quadlift
