#pragma once

#include <vector>

#include "shapes/quad.h"

namespace quadlift {

// Where the panels of a grid that were not found should be: for a row and a
// column of found panels that meet at no found panel, the outline between
// the row's top and bottom lines and the column's left and right lines. The
// lines run through the page's perspective, since a photographed grid keeps
// its rows and columns straight. `found` is in reading order.
std::vector<Quad> predicted_cells(const std::vector<Quad>& found);

}  // namespace quadlift
