#pragma once

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Moves each corner of `rough` (page pixels, on the frame strokes' centre
// lines to within `slack` pixels) to where the centre lines of its two frame
// strokes meet, reading only the page near that corner. Each side's line is
// fitted to stroke centres measured across the stroke close to the corner, so
// a wavy hand-drawn side still gives the corner a person would click.
Quad refine_corners(const cv::Mat& page, const Quad& rough, double slack, double stroke_width);

}  // namespace quadlift
