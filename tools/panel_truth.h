#pragma once

// The truth file of a generated page set (truth.json): for each page its file
// name, kind ("scan" or "photo"), layout and the exact corners of every panel
// in reading order. Written by make_panel_pages, read by score_finder.

#include <array>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

namespace pageset {

// Top-left, top-right, bottom-right, bottom-left, in the written file's pixels
// (pixel centres at whole numbers, as OpenCV counts them).
using Corners = std::array<cv::Point2d, 4>;

struct TruthPage {
    std::string file;
    std::string kind;    // "scan" or "photo"
    std::string layout;  // e.g. "grid3x4"
    std::string frame;   // how the frames are drawn, e.g. "pencil grey 3px"
    bool hard = false;   // one of the captures users struggle with
    cv::Size size;
    std::vector<Corners> panels;
};

void write_truth(const std::string& path, const std::vector<TruthPage>& pages);

// Throws std::runtime_error naming the fault when the file is not a truth file.
std::vector<TruthPage> read_truth(const std::string& path);

}  // namespace pageset
