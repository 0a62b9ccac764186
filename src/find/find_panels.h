#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// Every panel frame on a BGR page (scan or photograph), in reading order: rows
// from top to bottom, left to right within a row. Each outline's corners run
// top-left, top-right, bottom-right, bottom-left, in the page's own pixels.
// A page without frames gives none.
std::vector<Quad> find_panels(const cv::Mat& page);

// Below this confidence an outline is flagged for the user to check.
inline constexpr double unsure_below = 0.6;

// The panels find_panels gives, with how sure the finder is of each.
struct PanelFindings {
    std::vector<Quad> panels;        // exactly as find_panels gives them
    std::vector<double> confidence;  // one per panel, 0 to 1
    std::vector<int> unsure;         // indices into panels, confidence below unsure_below, ascending
    // A panel may have been missed: the page's rows and columns leave a gap
    // where no frame was found, a likely outline lies where no panel was
    // taken, or an outline taken met hardly any frame.
    bool may_miss = false;
};
PanelFindings find_panels_with_confidence(const cv::Mat& page);

}  // namespace quadlift
