#pragma once

// A storyboard sheet drawn flat, as it would come off the printer or the
// artist's desk, with the exact corners of its panel frames.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "page_ink.h"
#include "panel_truth.h"

namespace pageset {

struct SheetSetup {
    std::string layout;  // one of sheet_layouts()
    bool landscape = false;
    FrameStyle frame;
};

struct Sheet {
    cv::Mat image;                // BGR
    std::vector<Corners> panels;  // reading order, sheet pixels, on the frame strokes' centre lines
};

// A4 at about 360 dpi: 3000 x 4243, or turned for landscape.
cv::Size sheet_size(bool landscape);

const std::vector<std::string>& sheet_layouts();

Sheet draw_sheet(const SheetSetup& setup, cv::RNG& rng);

}  // namespace pageset
