#pragma once

#include <vector>

#include "find/page_outlines.h"
#include "shapes/quad.h"

namespace quadlift {

// Panels found that are boxes of fields beside or under a panel (shot,
// action, dialogue) rather than panels: two to four other outlines fill
// most of one, each across its whole width or height, none of them a likely
// panel, none sharing a stroke with another (each box ruled on its own),
// and at most one holding more than a word or two of ink. The parts of a
// drawing (a sky and the ground under a horizon) hold the drawing.
// `probability` is the choice's, one per outline of `outlines.all`;
// indices into `panels`, ascending.
std::vector<size_t> boxes_of_fields(const std::vector<Quad>& panels, const PageOutlines& outlines,
                                    const std::vector<double>& probability);

}  // namespace quadlift
