#pragma once

#include <vector>

#include "shapes/quad.h"

namespace quadlift {

// Rows from top to bottom (outlines whose vertical extents overlap by more
// than half of the smaller one share a row), left to right within a row,
// judged on the page turned upright by the outlines' own mean tilt.
std::vector<Quad> in_reading_order(std::vector<Quad> quads);

}  // namespace quadlift
