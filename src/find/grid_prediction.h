#pragma once

#include <utility>
#include <vector>

#include "shapes/quad.h"

namespace quadlift {

// Where the panels of a grid that were not found should be: for a row and a
// column of found panels that meet at no found panel, the outline between
// the row's top and bottom lines and the column's left and right lines. The
// lines run through the page's perspective, since a photographed grid keeps
// its rows and columns straight. `found` is in reading order.
std::vector<Quad> predicted_cells(const std::vector<Quad>& found);

// Outlines that hold found[i] whole, between the lines of a panel in its row
// (top and bottom) or in its column (left and right) and its own other two,
// or between a row mate's and a column mate's, lying on no other found panel
// but those that overlap found[i] already; nearest mates first. A line drawn
// across a panel, heavier than its frame, can pass for the panel's side; the
// panel's row and column mates show where the side is.
// `growth`: how much larger than found[i] each must be.
std::vector<Quad> wider_cells(const std::vector<Quad>& found, size_t i, double growth = 1.15);

// Whether two panels of one size follow one another in a row or a column
// with room for another between them: a panel between them was not found.
bool gap_between_mates(const std::vector<Quad>& found);

// Where panels not found lie between two panels of one size that follow
// one another in a row or a column, with room between them for one or more
// panels of their size and the page's gutters: those cells, spaced evenly
// through the band's perspective. The gutter is the narrowest this way
// between mates with no room between, or else the narrowest the other way.
std::vector<Quad> cells_between_mates(const std::vector<Quad>& found);

// Where panels not found follow the last of two panels of one size in a
// row or a column (or come before the first), at the pair's own gutter and
// size: a whole row or column missed at the end of the grid. Only pairs
// with room for no panel between them set the rhythm.
std::vector<Quad> cells_beyond_mates(const std::vector<Quad>& found);

// Panels that meet the next panel of their row or column where the page's
// other panels that way stand apart across a gutter: of the two, the longer
// that way, which may have run over a frame it did not see onto its
// neighbour's. Two of one width across their row or column meet within half
// that gutter, either side of one stroke (a cell measured beyond its
// neighbour's frame). Indices into `found`, ascending.
std::vector<size_t> run_over_a_gutter(const std::vector<Quad>& found);
// The same pairs, each as (the longer that way, the other).
std::vector<std::pair<size_t, size_t>> meeting_pairs(const std::vector<Quad>& found);

// Panels whose next panel in their row (or column) stands off both of their
// lines a little, and the same way: a row's panels share its lines, or stand
// apart by much of a panel as a comic staggers them, so one of the two was
// traced on lines a little off its frame (a frame faint at its corners, a
// rule or a caption drawn near it). Both, as either may be the one.
// Indices into `found`, ascending.
std::vector<size_t> slid_off_their_mates(const std::vector<Quad>& found);

// Cells found from the grid (`from_grid`) whose row or column holds no
// panel the finder is sure of but such cells, and one it is unsure of: the
// lines they were found along are no surer than that one. Indices into
// `found`, ascending.
std::vector<size_t> along_doubted_lines(const std::vector<Quad>& found, const std::vector<bool>& from_grid,
                                        const std::vector<bool>& unsure);

// Panels one of whose sides turns by more than `degrees`, on the upright
// page, both from the same side of the page's usual panel and from its own
// opposite side: frames ruled on one sheet lie parallel, so a corner drawn
// onto something else (a horizon a glare left as the only edge) turns its
// sides. Indices, ascending.
std::vector<size_t> askew_panels(const std::vector<Quad>& upright, double degrees);

}  // namespace quadlift
