#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "find/page_tilt.h"
#include "find/panel_choice.h"
#include "find/reduced_page.h"
#include "find/straight_strokes.h"
#include "find/stroke_map.h"

namespace quadlift {

// The reduced page turned so that its frames run across and down, with its
// straight strokes.
struct UprightPage {
    Upright turn;
    StrokeMap map;  // strokes: the straight ones only
    StraightStrokes lines;
    cv::Mat strokes;  // all of them
    cv::Mat solid;    // strokes and dark areas: what a filled frame is made of
    std::vector<cv::Point> sheet;  // upright; empty on a scan
};

UprightPage upright_page(const ReducedPage& reduced);

// A frame's strokes run along at least this share of each of its sides.
inline constexpr double framed_side = 0.7;
// An outline on a frame's centre line is followed from this far inside it
// (reduced pixels), on paper.
inline constexpr double followed_from_inside = 4;

// Every outline on the upright page that could be a panel: paper enclosed by
// straight strokes (with the cells their dividing lines cut it into), the
// same among the heavier strokes only, and frames filled edge to edge.
// Outlines are repeated where several stages find them.
std::vector<Candidate> candidate_outlines(const UprightPage& up, double min_side);

}  // namespace quadlift
