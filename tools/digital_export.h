#pragma once

// A page as a boarding program exports it: a title bar across the top with
// the studio's logo in a box, the shot number and length above each panel,
// thin grey frames on whole pixels and shots in flat colour.

#include <opencv2/core.hpp>

#include "sheet_plan.h"

namespace pageset {

// `size` is the whole sheet; `area` the part under the margins.
void plan_digital_export(Plan& plan, const cv::Rect2d& area, cv::Size size, cv::RNG& rng);

}  // namespace pageset
