#pragma once

// The storyboard sheet animation studios print: a table with the columns
// "cut", "picture", "action", "dialogue" and "time", five picture frames of
// about 1.85:1 stacked in the picture column on shared lines, and a title
// block above. Only the picture frames are panels.

#include <opencv2/core.hpp>

#include "sheet_plan.h"

namespace pageset {

enum class TableFrames {
    Heavy,  // frames fill the picture column, drawn heavier than the table's rules
    Even,   // frames fill the picture column, drawn as the rules are
    Inset,  // frames a little inside the column, heavier, still sharing their lines
};

// Adds one sheet filling `sheet` (sheet pixels) to the plan.
void plan_table_sheet(Plan& plan, const cv::Rect2d& sheet, TableFrames frames, cv::RNG& rng);

}  // namespace pageset
