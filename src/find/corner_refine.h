#pragma once

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

struct RefinedQuad {
    Quad quad;
    double stroke_width = 0;  // page pixels, the median over the strokes measured
    double evidence = 0;      // share of the places looked at where a stroke was found
    int corners_moved = 0;    // corners with both sides' lines measured
};

// Moves each corner of `inner` (page pixels, along the inner edge of the
// frame to within `slack` pixels) to where the centre lines of its two frame
// strokes meet, reading only the page near that corner. Across each side the
// frame's own stroke is the first one met going outwards, up to `reach`
// pixels: a neighbour's frame across a narrow gutter lies further out. Each
// side's line is fitted to stroke centres close to the corner, so a wavy
// hand-drawn side still gives the corner a person would click.
// Met from the paper outside a picture (`MetFrom::paper`, corners running
// the other way round), a thin frame no darker than the picture it holds is
// taken at the picture's edge.
enum class MetFrom { inside, paper };
RefinedQuad refine_corners(const cv::Mat& page, const Quad& inner, double slack, double reach,
                           MetFrom from = MetFrom::inside);

}  // namespace quadlift
