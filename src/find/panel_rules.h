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

// Keeps the frames that are panels: not a caption box or a ruled strip (long
// and flat), not a cell of a table such as a header block (a cell shares its
// strokes with neighbouring cells; a panel shares at most its bottom or top
// stroke with one caption box of its own width), not a ring around other
// frames (a sheet or page border), not a rectangle inside a panel.
std::vector<Frame> keep_panels(std::vector<Frame> frames);

// Whether two frames run along one stroke for most of a side each.
bool share_a_stroke(const Frame& a, const Frame& b, int* side_of_a = nullptr,
                    int* side_of_b = nullptr);

// A caption box or ruled strip is longer than this; a wide-screen panel
// photographed at a slant is not.
inline constexpr double flat_elongation = 4.0;

}  // namespace quadlift
