#pragma once

#include <array>
#include <vector>

#include <opencv2/core/types.hpp>

namespace quadlift {

// One marked panel: its four corners on the working page, in click order.
struct Panel {
    std::array<cv::Point, 4> box;
    bool operator==(const Panel&) const = default;
};

using Panels = std::vector<Panel>;

}  // namespace quadlift
