#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "find/candidate_features.h"
#include "find/find_panels.h"
#include "find/panel_model.h"
#include "find/page_candidates.h"
#include "shapes/quad.h"

namespace quadlift {

// The outlines that could be panels on a page, each once, with what the
// learned choice sees of them: what the finder decides from, and what the
// training tools label against a page's truth.
struct PageOutlines {
    UprightPage up;
    double scale = 1;     // reduced pixels to page pixels
    double min_side = 0;  // reduced pixels
    std::vector<Candidate> all;
    std::vector<CandidateFeatures> features;  // one per outline
    // Per outline, whether the structural reading (choose_panels) chose it:
    // what decides when no trained model is built in. All false unless asked for.
    std::vector<bool> structural;
};
PageOutlines page_outlines(const cv::Mat& page, bool structural_too = true);

// An upright outline's corners in the page's own pixels.
Quad on_page(const Quad& upright, const PageOutlines& outlines);
// Panels (page pixels) on the page seen upright, in the reduced page's pixels.
std::vector<Quad> upright_panels(const std::vector<Quad>& panels, const PageOutlines& outlines);

// The learned choice takes outlines at least this likely to be panels.
inline constexpr double panel_probability = 0.5;

// An outline this likely, where no panel was found, may be a panel missed;
// a panel taken with less confidence may stand where one was missed.
inline constexpr double possible_panel = 0.25;

// Outlines the choice left, under panel_probability but voted a panel by at
// least lone_frame_probability of the trees, closed on every side by strokes
// as heavy as the panels taken, standing apart from them on the paper,
// holding no outline, inside no likely one, and sharing no stroke with a box
// beside it nor standing closer to one than its strokes (a table's or a
// form's cells): a panel of a size the page's others do not share (a
// comic's rows). Indices into `all`.
inline constexpr double lone_frame_probability = 0.15;
std::vector<size_t> lone_frames(const std::vector<Candidate>& all, const std::vector<double>& probability,
                                const std::vector<size_t>& taken);

// Whether two outlines cover enough of each other that only one is a panel.
bool overlapping(const Quad& a, const Quad& b);

// The outlines the learned choice takes (indices into `all`): the likeliest
// first, each taking no part of one taken before it.
std::vector<size_t> picked(const std::vector<Candidate>& all, const std::vector<double>& probability);

// `taken` with each two that meet along one line, on a page whose other
// panels stand apart across gutters, replaced by a likely outline (at least
// panel_probability) holding just the two: a drawing's line as heavy as the
// frame, run from side to side, parted one panel in two.
std::vector<size_t> rejoined(std::vector<size_t> taken, const std::vector<Candidate>& all,
                             const std::vector<double>& probability);

// find_panels_with_confidence with another model than the built-in one.
PanelFindings find_panels_with_model(const cv::Mat& page, const PanelModel& model);

// How sure the finder is of a panel found where the grid's rows and
// columns meet, with a frame measured there: as sure as the grid makes it,
// unless the learned choice judged that very outline unlikely (under
// possible_panel). A field box or a caption lined up with the panels fills
// a grid's gap as well as a panel does, and the choice has seen what is in
// it. `probability` is the choice's, one per outline of `outlines.all`.
inline constexpr double grid_cell = 0.7;
inline constexpr double doubted_panel = 0.5;  // under unsure_below
// A side turned this far from the page's usual panel's, about a twentieth
// of its length, puts a corner off its frame.
inline constexpr double askew_degrees = 3.0;
// A page whose only panel covers less of its sheet than this may miss others.
inline constexpr double lone_panel_share = 0.35;
double predicted_cell_confidence(const Quad& cell, const PageOutlines& outlines,
                                 const std::vector<double>& probability);

// How sure the finder is of a panel grown from `before` to its row's or
// column's lines as `grown`: as sure as it was, unless it grew over an
// outline the learned choice thought possible (possible_panel or more), which
// may be a panel of its own the choice did not take.
double grown_panel_confidence(const Quad& before, const Quad& grown, double confidence,
                              const PageOutlines& outlines, const std::vector<double>& probability);

}  // namespace quadlift
