#pragma once

// Pages of layouts drawn by the page set's generator, at a test's size, with
// their truth: picture frames on shared lines in a studio table, gutterless
// grids, a drawing program's page, photographs pasted into panels.

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift::testing {

struct LayoutSetup {
    std::string layout;      // one of the page set's layouts: "table_sheet", "shared3x3", "digital12", ...
    std::string frame;       // "black 5", "pure 3", ...
    bool landscape = false;
    std::string capture = "scan";  // "scan", "photo", or "export" (the sheet as a drawing program writes it)
    double angle = 0;        // the scan's turn or the camera's tilt, degrees
    int width = 1500;        // of the page handed to the finder
    std::uint64_t seed = 1;
};

struct LayoutPage {
    cv::Mat image;             // BGR
    std::vector<Quad> panels;  // truth in reading order, on the frame strokes' centre lines
};

LayoutPage layout_page(const LayoutSetup& setup);

}  // namespace quadlift::testing
