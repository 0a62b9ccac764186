#pragma once

// The pages of the panel finder's test set, each made on demand from its
// index and a seed: the same pair always gives the same pixels and truth.

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "page_ink.h"
#include "panel_truth.h"

namespace pageset {

struct PageEntry {
    std::string layout;
    std::string kind;  // "scan", "photo" or "digital"
    bool hard = false;
};

struct GeneratedPage {
    TruthPage truth;
    cv::Mat image;         // BGR, or grey for the pages stored in grey
    int jpeg_quality = 0;  // 0: store losslessly as PNG
};

constexpr std::uint64_t kDefaultSeed = 12;

std::size_t page_count();
// The kind of layout a page shows, for scores by kind: "table templates",
// "shared or narrow lines", "digital pages", ...
std::string layout_family(const std::string& layout);
PageEntry page_entry(std::size_t index);
// "black 3", "pure 3", "grey 2", "blue 5", "pencil 3", "ink 4", "faint 2",
// "screen 2" (a drawing program's thin grey line), "double 3", "round 4",
// "ruled 3" (pen along a hand-held ruler) or "marker 12": ink or outline,
// then thickness in sheet pixels.
FrameStyle frame_style(const std::string& frame);

GeneratedPage generate_page(std::size_t index, std::uint64_t seed = kDefaultSeed);

}  // namespace pageset
