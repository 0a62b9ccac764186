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
    std::string kind;    // "scan", "photo" or "digital" (as a drawing program exported it)
    std::string layout;  // e.g. "grid3x4"
    std::string family;  // the kind of layout, e.g. "table templates"
    std::string frame;   // how the frames are drawn, e.g. "pencil grey 3px"
    bool hard = false;   // one of the captures users struggle with
    cv::Size size;
    std::vector<Corners> panels;
};

void write_truth(const std::string& path, const std::vector<TruthPage>& pages);

// The same truth keyed by file name, with a meta file of capture, layout and
// tags (the layout's family, "hard"): the format other page sets are scored in.
void write_file_keyed_truth(const std::string& truth_path, const std::string& meta_path,
                            const std::vector<TruthPage>& pages);

// Throws std::runtime_error naming the fault when the file is not a truth file.
std::vector<TruthPage> read_truth(const std::string& path);

}  // namespace pageset
