#pragma once

#include <vector>

#include "find/straight_strokes.h"
#include "shapes/quad.h"

namespace quadlift {

// Four-sided outlines whose sides lie along the page's straight strokes: two
// lines across and two down that meet at four corners, each drawn along most
// of the side between them. Unlike paper enclosed by strokes, such an outline
// survives a drawing, a photograph or a tone that runs up to its frame and
// leaves no paper inside, and a frame broken in places. Where lines as heavy
// as the sides cross an outline, only the cells they cut it into are given. A
// side seen only in part is not closed across a gutter by the next frame.
// Outlines are on the strokes' centre lines, in reduced pixels of the
// upright page.
std::vector<Quad> ruled_rectangles(const StraightStrokes& lines, double min_side);

}  // namespace quadlift
