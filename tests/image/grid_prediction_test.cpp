// Where a grid's rows and columns say a panel is: cells the finder missed,
// and panels it found only in part.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "find/grid_prediction.h"
#include "find/page_outlines.h"
#include "find/quad_geometry.h"

namespace quadlift {
namespace {

// A 3 × 3 grid photographed at an angle: every frame's corners through one
// perspective.
struct Grid {
    cv::Mat perspective;
    Quad at(float x0, float y0, float x1, float y1) const {
        std::vector<cv::Point2f> in{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, out;
        cv::perspectiveTransform(in, out, perspective);
        return {out[0], out[1], out[2], out[3]};
    }
    Quad cell(int row, int column) const {
        const float x = 100 + column * 330.0f, y = 100 + row * 450.0f;
        return at(x, y, x + 300, y + 400);
    }
    // Every cell but one, row by row.
    std::vector<Quad> cells_but(int row, int column) const {
        std::vector<Quad> cells;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != row || c != column) cells.push_back(cell(r, c));
        return cells;
    }
};

Grid photographed_grid() {
    const std::vector<cv::Point2f> from{{0, 0}, {1100, 0}, {1100, 1500}, {0, 1500}};
    const std::vector<cv::Point2f> to{{80, 40}, {1000, 110}, {1080, 1450}, {20, 1380}};
    return {cv::getPerspectiveTransform(from, to)};
}

double farthest_corner(const Quad& a, const Quad& b) {
    double d = 0;
    for (int i = 0; i < 4; ++i) d = std::max(d, cv::norm(a[i] - b[i]));
    return d;
}

// How near the nearest of `outlines` comes to `target`, at its worst corner.
double nearest(const std::vector<Quad>& outlines, const Quad& target) {
    double best = 1e9;
    for (const Quad& q : outlines) best = std::min(best, farthest_corner(q, target));
    return best;
}

TEST(GridPrediction, AMissedCellFollowsTheNearestRowAndColumn) {
    const Grid grid = photographed_grid();
    std::vector<Quad> found = grid.cells_but(2, 2);
    // The far end of the bottom row drawn a little askew: its bottom line,
    // carried across the page, would miss the missing cell's frame.
    found[6][3].y += 12;
    // The found panels' own places are not predicted again, however their
    // lines round.
    const auto cells = predicted_cells(found);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_LT(farthest_corner(cells[0], grid.cell(2, 2)), 1.0);
}

TEST(GridPrediction, APanelFoundInPartGrowsToItsRowsAndColumnsLines) {
    const Grid grid = photographed_grid();
    struct Case {
        const char* what;
        Quad part;  // what was found of the middle panel
    };
    const Case cases[] = {
        {"below a horizon", grid.at(430, 700, 730, 950)},
        {"left of a wall", grid.at(430, 550, 600, 950)},
        {"a box drawn inside", grid.at(500, 620, 680, 880)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Quad> found = grid.cells_but(1, 1);
        found.insert(found.begin() + 4, c.part);
        EXPECT_LT(nearest(wider_cells(found, 4), grid.cell(1, 1)), 1.0);
        // A panel found whole has nowhere to grow.
        EXPECT_TRUE(wider_cells(found, 0).empty());
    }
}

TEST(GridPrediction, PiecesOfOnePanelDoNotHoldEachOtherBack) {
    const Grid grid = photographed_grid();
    // The middle panel found as two overlapping pieces, a corner of its
    // picture and the part below a horizon: either grows to the whole cell,
    // over the other.
    std::vector<Quad> found = grid.cells_but(1, 1);
    found.push_back(grid.at(430, 550, 560, 700));
    found.push_back(grid.at(430, 640, 730, 950));
    for (size_t piece : {found.size() - 2, found.size() - 1})
        EXPECT_LT(nearest(wider_cells(found, piece), grid.cell(1, 1)), 1.0);
    // A neighbour is never grown over.
    found[0] = grid.at(100, 100, 400, 300);
    for (const Quad& q : wider_cells(found, 0)) EXPECT_LT(quad_area(q), 1.05 * quad_area(grid.cell(0, 0)));
}

// Panels `w` × `h` in `rows` × `columns`, with `across` of paper between
// row mates and `down` between column mates, photographed, row by row.
std::vector<Quad> laid_out(int rows, int columns, float w, float h, float across, float down) {
    const Grid grid = photographed_grid();
    std::vector<Quad> panels;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float x = 50 + c * (w + across), y = 50 + r * (h + down);
            panels.push_back(grid.at(x, y, x + w, y + h));
        }
    return panels;
}

TEST(GridPrediction, AGapIsWideOnlyAgainstTheGuttersOfItsOwnDirection) {
    struct Case {
        const char* what;
        std::vector<Quad> found;
        bool gap;
    };
    std::vector<Quad> missing_middle = photographed_grid().cells_but(1, 1);
    std::vector<Quad> two_apart = laid_out(1, 3, 250, 150, 30, 0);
    two_apart.erase(two_apart.begin() + 1);
    const Case cases[] = {
        {"a full grid", photographed_grid().cells_but(-1, -1), false},
        {"fields under every panel", laid_out(3, 2, 300, 200, 30, 250), false},
        {"two sheets side by side", laid_out(4, 2, 300, 180, 420, 20), false},
        {"the middle of a grid missing", missing_middle, true},
        {"a row of two with room for a third between", two_apart, true},
    };
    for (const Case& c : cases) EXPECT_EQ(gap_between_mates(c.found), c.gap) << c.what;
}

TEST(GridPrediction, AnOutlineThatRanOverAGutterOntoItsNeighbourIsNamed) {
    struct Case {
        const char* what;
        std::vector<Quad> found;
        std::vector<size_t> over;
    };
    const Grid grid = photographed_grid();
    // The top middle panel's bottom frame unseen: its outline runs down to
    // the frame of the panel below.
    std::vector<Quad> ran_over = grid.cells_but(-1, -1);
    ran_over[1] = grid.at(430, 100, 730, 550);
    // Rows 40 apart; the first panel of the last row measured on the far
    // side of the frame above it, 12 from the panel there: the two meet
    // across that one stroke, however tall the cell grew. A comic's panel
    // of another width that close keeps it.
    std::vector<Quad> met_across_a_stroke = laid_out(3, 2, 300, 200, 30, 40);
    met_across_a_stroke[4] = grid.at(50, 502, 350, 930);
    std::vector<Quad> a_narrower_panel_close = laid_out(3, 2, 300, 200, 30, 40);
    a_narrower_panel_close[4] = grid.at(150, 502, 350, 730);
    const Case cases[] = {
        {"a photographed grid with gutters", grid.cells_but(-1, -1), {}},
        {"a grid whose panels share their lines", laid_out(3, 3, 300, 200, 0, 0), {}},
        {"rows apart, columns sharing lines", laid_out(3, 2, 300, 200, 0, 40), {}},
        {"an outline run on to the panel below", ran_over, {1}},
        {"an outline beyond its neighbour's frame", met_across_a_stroke, {4}},
        {"a narrower panel close to its neighbour", a_narrower_panel_close, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(run_over_a_gutter(c.found), c.over) << c.what;
}

// A row's panels share its lines, or a comic steps them by much of a panel;
// a panel whose two lines both stand a little off its mate's, the same way,
// or its mate, was traced off its frame.
TEST(GridPrediction, APanelSlidALittleOffItsRowIsNamedWithItsMate) {
    struct Case {
        const char* what;
        std::vector<Quad> found;
        std::vector<size_t> slid;
    };
    const Grid grid = photographed_grid();
    std::vector<Quad> slid_up = grid.cells_but(-1, -1);
    slid_up[0] = grid.at(100, 60, 400, 460);
    std::vector<Quad> taller = grid.cells_but(-1, -1);
    taller[0] = grid.at(100, 80, 400, 520);
    std::vector<Quad> stepped = laid_out(1, 2, 300, 400, 30, 0);
    stepped[1] = grid.at(380, 50 + 160, 680, 450 + 160);
    std::vector<Quad> two_sheets = laid_out(2, 2, 300, 180, 420, 20);
    for (size_t k : {1, 3}) two_sheets[k] = grid.at(770, 56 + (k / 2) * 200.0f, 1070, 236 + (k / 2) * 200.0f);
    const Case cases[] = {
        {"a photographed grid", grid.cells_but(-1, -1), {}},
        {"a panel slid up a tenth of its height", slid_up, {0, 1}},
        {"a taller panel centred on its row", taller, {}},
        {"a comic's panel stepped down much of its height", stepped, {}},
        {"two sheets side by side, one a little lower", two_sheets, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(slid_off_their_mates(c.found), c.slid) << c.what;
}

// Cells found from the grid along the lines of a panel the finder doubts,
// with no panel it is sure of beside them, are no surer than that panel: a
// column of writing found from one cell half taken for a panel.
TEST(GridPrediction, CellsFoundAlongADoubtedPanelsLinesShareItsDoubt) {
    const std::vector<Quad> grid = laid_out(3, 2, 300, 200, 30, 40);  // rows of two
    auto flags = [](std::vector<size_t> set) {
        std::vector<bool> on(6, false);
        for (size_t i : set) on[i] = true;
        return on;
    };
    const struct {
        const char* what;
        std::vector<size_t> from_grid, unsure, doubted;
    } cases[] = {
        {"a column found from its doubted top cell", {3, 5}, {1}, {3, 5}},
        {"a cell with a sure panel in its column", {3}, {1}, {}},
        {"a cell whose only row mate is doubted", {3}, {2}, {3}},
        {"cells along sure panels", {3, 5}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(along_doubted_lines(grid, flags(c.from_grid), flags(c.unsure)), c.doubted) << c.what;
}

TEST(GridPrediction, AWholeRowMissedLiesBetweenTheRowsAboveAndBelow) {
    struct Case {
        const char* what;
        std::vector<Quad> found;
        std::vector<Quad> missed;
    };
    // Three rows of two, photographed, with gutters of 30 across and 40 down.
    const std::vector<Quad> grid = laid_out(3, 2, 300, 200, 30, 40);
    const std::vector<Quad> middle_row_missed{grid[0], grid[1], grid[4], grid[5]};
    const std::vector<Quad> four_rows = laid_out(4, 2, 300, 200, 30, 40);
    const std::vector<Quad> two_middle_rows_missed{four_rows[0], four_rows[1], four_rows[6], four_rows[7]};
    // Two rows 340 apart: room for more than one panel of 200 and less
    // than two, in gutters of 40.
    std::vector<Quad> out_of_step = laid_out(2, 2, 300, 200, 30, 340);
    std::vector<Quad> two_sheets = laid_out(4, 2, 300, 180, 420, 20);
    const Case cases[] = {
        {"the middle row of three", middle_row_missed, {grid[2], grid[3]}},
        {"the two middle rows of four", two_middle_rows_missed,
         {four_rows[2], four_rows[3], four_rows[4], four_rows[5]}},
        {"a full grid", grid, {}},
        {"fields under every panel", laid_out(3, 2, 300, 200, 30, 250), {}},
        {"room out of step with the gutters", out_of_step, {}},
        {"two sheets side by side", two_sheets, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Quad> cells = cells_between_mates(c.found);
        ASSERT_EQ(cells.size(), c.missed.size()) << c.what;
        for (const Quad& m : c.missed) EXPECT_LT(nearest(cells, m), 2.0) << c.what;
    }
}

TEST(GridPrediction, AWholeRowMissedAtTheEndFollowsTheRhythmOfTheRowsBefore) {
    // Four rows of two, photographed: the last two missed, found one at a
    // time. Fields under every panel leave room down a column that sets no
    // rhythm: no row is looked for below them.
    const std::vector<Quad> grid = laid_out(4, 2, 300, 200, 30, 40);
    const std::vector<Quad> two_rows(grid.begin(), grid.begin() + 4);
    const std::vector<Quad> three_rows(grid.begin(), grid.begin() + 6);
    const std::vector<Quad> with_fields = laid_out(3, 2, 300, 200, 30, 250);
    for (const auto& [found, next] : {std::pair{two_rows, grid[4]}, std::pair{two_rows, grid[5]},
                                      std::pair{three_rows, grid[6]}, std::pair{three_rows, grid[7]}})
        EXPECT_LT(nearest(cells_beyond_mates(found), next), 2.0);
    const std::vector<Quad> first_two(with_fields.begin(), with_fields.begin() + 4);
    EXPECT_GT(nearest(cells_beyond_mates(first_two), with_fields[4]), 50.0);
    EXPECT_GT(nearest(cells_beyond_mates(first_two), laid_out(3, 2, 300, 200, 30, 40)[4]), 50.0);
    // Nothing is looked for where a panel was found.
    for (const Quad& cell : cells_beyond_mates(grid))
        for (const Quad& panel : grid) EXPECT_LT(quad_iou(cell, panel), 0.05);
}

TEST(GridPrediction, APanelWithACornerOffItsFrameIsAskewOfItsMates) {
    // Square on, and through the perspective of a page not seen square on:
    // frames converge together there, so none of them is askew.
    const Grid square{cv::Mat::eye(3, 3, CV_64F)};
    for (const Grid& grid : {square, photographed_grid()}) {
        std::vector<Quad> cells = grid.cells_but(-1, -1);
        EXPECT_TRUE(askew_panels(cells, askew_degrees).empty());
        // The middle panel's bottom-right corner drawn up to a horizon a
        // twelfth of its height above the frame's bottom.
        cells[4][2] = grid.at(730, 950 - 400 / 12.0f, 731, 951)[0];
        EXPECT_EQ(askew_panels(cells, askew_degrees), std::vector<size_t>{4});
    }
}

}  // namespace
}  // namespace quadlift
