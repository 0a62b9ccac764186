#pragma once

#include <vector>

#include "find/page_outlines.h"
#include "shapes/quad.h"

namespace quadlift {

// Where the sheet round the panels found says that more were missed.

// Whether panels (two or more, page pixels) reach closer to the sheet's edge
// than least_sheet_margin of their usual short side: a sheet keeps a margin
// round its frames, so the edge found there is a shadow's, and panels under
// the shadow may have been cut off with the paper.
inline constexpr double least_sheet_margin = 0.05;
bool up_to_the_sheets_edge(const std::vector<Quad>& panels, const PageOutlines& outlines);

// Whether the sheet beside the panels (page pixels) has room for a column as
// wide as theirs, clear of them and of the paper's edge by column_gutter of
// that width, where no outline was proposed and yet strokes cover at least
// drawn_room_ink of it: the drawings of a column whose frames were too faint
// to be seen. A table's or a form's columns beside the panels are proposed
// as cells.
inline constexpr double column_gutter = 0.05;
inline constexpr double drawn_room_ink = 0.005;
bool room_for_a_column(const std::vector<Quad>& panels, const PageOutlines& outlines);

}  // namespace quadlift
