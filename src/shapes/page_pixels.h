#pragma once

#include <algorithm>

#include <opencv2/core.hpp>

#include "shapes/panel.h"
#include "shapes/quad.h"

namespace quadlift {

// A found outline as a marked panel: each corner rounded to the nearest pixel,
// as a click would place it, and kept on the page.
inline Panel to_page_pixels(const Quad& quad, cv::Size page) {
    Panel panel;
    for (std::size_t k = 0; k < quad.size(); ++k)
        panel.box[k] = {std::clamp(cvRound(quad[k].x), 0, page.width - 1),
                        std::clamp(cvRound(quad[k].y), 0, page.height - 1)};
    return panel;
}

}  // namespace quadlift
