#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "find/panel_choice.h"

namespace quadlift {

// What the learned choice sees of each outline found on a page: how its
// sides are drawn, its shape against the page's other outlines, where it sits
// in their nesting and their rows and columns, what lies inside it, where it
// lies on the sheet.
inline constexpr int feature_count = 32;
using CandidateFeatures = std::array<float, feature_count>;
// Where the share of an outline's inside that is stroke stands among them.
inline constexpr int ink_inside_feature = 24;

// The upright reduced page the outlines were found on.
struct PageLook {
    cv::Mat strokes;                // CV_8UC1, every stroke
    cv::Mat lines;                  // CV_8UC1, the straight strokes only
    std::vector<cv::Point> sheet;   // the paper's outline; empty on a scan
};

// One row per outline of `all` (repeats already dropped).
std::vector<CandidateFeatures> candidate_features(const std::vector<Candidate>& all, const PageLook& look);

// Short names of the features, in their order, for the training tools.
const std::array<const char*, feature_count>& feature_names();

}  // namespace quadlift
