#pragma once

#include <vector>

#include "shapes/quad.h"

namespace quadlift {

// Frames drawn with strokes all round, in page pixels on the strokes'
// centre lines.
struct Frame {
    Quad quad;
    double support = 0;    // the weakest side's share with a stroke
    double thickness = 1;  // the strokes' width
};

// Whether two frames run along one stroke for most of a side each.
bool share_a_stroke(const Frame& a, const Frame& b, int* side_of_a = nullptr,
                    int* side_of_b = nullptr);

// A caption box or ruled strip is longer than this; a wide-screen panel
// photographed at a slant is not.
inline constexpr double flat_elongation = 4.0;

}  // namespace quadlift
