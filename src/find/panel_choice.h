#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/quad.h"

namespace quadlift {

// An outline whose four sides run along straight strokes.
struct Candidate {
    Quad quad;                          // on the strokes' centre lines
    Quad inner;                         // on the strokes' inner edge
    double support = 0;                 // the weakest side's share with a stroke
    double thickness = 1;               // the strokes' width
    std::array<double, 4> side_weight{};  // ink per pixel of length, per side
    std::array<double, 4> side_support{};  // each side's share with a stroke
    double outside_light = 1;           // paper brightness beyond the frame over inside
    double corner_support = 1;          // see TracedFrame
    bool divided = false;               // a heavy straight line runs clean across it
    bool captioned = false;             // ... cutting off a strip
    bool divided_through = false;       // ... running on beyond it
    bool ruled_through = false;         // a line of any weight runs clean across it and on beyond
    bool filled = false;                // a photograph or tone fills it to the frame
    bool cut = false;                   // a cell cut from an outline by its dividing lines
    bool ruled = false;                 // found along the page's lines, not around paper
    double weight() const;              // the lightest side's
};

// Chooses the panels among outlines found on one page, once for the whole
// page. Outlines nest: a table holds its cells, a sheet its panels, a panel
// the halves a horizon line cuts it into and the boxes of its drawing. An
// outline divided into parts by lines as heavy as its own sides is a table
// or a group of panels, and its parts are looked at in turn; one divided by
// lighter lines, or holding a few small frames, is a panel with its drawing.
// A line the drawing runs across is part of it. Caption strips, cells of a
// table or header block and outlines much lighter than the page's frames
// are not panels.
// `strokes` is the page's stroke map, drawing and all, where the outlines
// are.
std::vector<Candidate> choose_panels(std::vector<Candidate> candidates, const cv::Mat& strokes);

// The outlines with repeats dropped: the best supported of those that cover
// one another nearly whole, except that a filled frame stands in for one
// found along lines only.
std::vector<Candidate> distinct(std::vector<Candidate> all);

// Whether `inner` lies inside `outer` and is clearly smaller.
bool inside(const Candidate& inner, const Candidate& outer);

double width_over_height(const Quad& q);

}  // namespace quadlift
