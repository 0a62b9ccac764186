#include "find/grid_prediction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/frame_trace.h"
#include "find/quad_geometry.h"

namespace quadlift {

namespace {

Line side_line(const Quad& q, int side) {
    const cv::Point2f a = q[side], b = q[(side + 1) % 4];
    const cv::Point2f d = b - a;
    return {a, d * float(1 / cv::norm(d))};
}

// Signed distance of p from the line, along the line's left normal.
double across(const Line& l, cv::Point2f p) {
    const cv::Point2f d = p - l.point;
    return double(d.x) * l.direction.y - double(d.y) * l.direction.x;
}

// Whether b lies in a's band between two opposite sides (0/2: a row; 1/3: a
// column), overlapping it by more than half of the smaller.
bool same_band(const Quad& a, const Quad& b, int first_side) {
    const Line l = side_line(a, first_side);
    auto extent = [&](const Quad& q) {
        double lo = 1e18, hi = -1e18;
        for (const auto& p : q) {
            lo = std::min(lo, across(l, p));
            hi = std::max(hi, across(l, p));
        }
        return std::pair{lo, hi};
    };
    const auto [alo, ahi] = extent(a);
    const auto [blo, bhi] = extent(b);
    const double overlap = std::min(ahi, bhi) - std::max(alo, blo);
    return overlap > 0.5 * std::min(ahi - alo, bhi - blo);
}

std::optional<Quad> cell(const Quad& in_row, const Quad& in_column) {
    const Line top = side_line(in_row, 0), bottom = side_line(in_row, 2);
    const Line left = side_line(in_column, 3), right = side_line(in_column, 1);
    auto tl = crossing(top, left), tr = crossing(top, right);
    auto br = crossing(bottom, right), bl = crossing(bottom, left);
    if (!tl || !tr || !br || !bl) return std::nullopt;
    Quad q{*tl, *tr, *br, *bl};
    if (!is_convex(q)) return std::nullopt;
    return q;
}

// Whether outline q lies on found panel f, in part.
bool lies_on(const Quad& q, const Quad& f) { return quad_iou(q, f) > 0.05 || share_inside(f, q) > 0.05; }

bool overlapping(const Quad& a, const Quad& b) { return lies_on(a, b) || share_inside(a, b) > 0.05; }

// The outlines nearest first (by their distance), each place once: an
// outline overlapping one kept by more than `same` is the same place.
std::vector<Quad> nearest_first(std::vector<std::pair<double, Quad>> outlines, double same) {
    std::stable_sort(outlines.begin(), outlines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Quad> kept;
    for (const auto& [distance, q] : outlines) {
        bool again = false;
        for (const auto& other : kept) again = again || quad_iou(q, other) > same;
        if (!again) kept.push_back(q);
    }
    return kept;
}

}  // namespace

std::vector<Quad> wider_cells(const std::vector<Quad>& found, size_t i, double growth) {
    const Quad& f = found[i];
    std::vector<std::pair<double, Quad>> wider;
    auto consider = [&](std::optional<Quad> q, double distance) {
        if (!q || quad_area(*q) < growth * quad_area(f) || share_inside(f, *q) < 0.95) return;
        // Outlines overlapping f already are pieces of the same panel, not
        // its neighbours.
        for (size_t k = 0; k < found.size(); ++k)
            if (k != i && !overlapping(found[k], f) && lies_on(*q, found[k])) return;
        wider.emplace_back(distance, *q);
    };
    std::vector<size_t> rows, columns;
    for (size_t k = 0; k < found.size(); ++k) {
        if (k == i) continue;
        const bool row = same_band(f, found[k], 0), column = same_band(f, found[k], 1);
        if (row && !column) rows.push_back(k);
        if (column && !row) columns.push_back(k);
    }
    auto away = [&](size_t k) { return cv::norm(centre(found[k]) - centre(f)); };
    for (size_t r : rows) consider(cell(found[r], f), away(r));
    for (size_t c : columns) consider(cell(f, found[c]), away(c));
    // A drawn box inside a panel: both pairs of its lines are the drawing's.
    for (size_t r : rows)
        for (size_t c : columns) consider(cell(found[r], found[c]), away(r) + away(c));
    return nearest_first(std::move(wider), 0.9);
}

std::vector<Quad> predicted_cells(const std::vector<Quad>& found) {
    // A row's lines and a column's lines are followed from the panels nearest
    // the cell: through perspective, or a panel drawn a little askew, lines
    // carried across the whole page miss the frame.
    std::vector<std::pair<double, Quad>> predicted;
    if (found.size() < 2) return {};
    for (size_t r = 0; r < found.size(); ++r)
        for (size_t c = 0; c < found.size(); ++c) {
            if (r == c || same_band(found[r], found[c], 0) || same_band(found[r], found[c], 1))
                continue;
            auto q = cell(found[r], found[c]);
            if (!q) continue;
            // Only a cell that the row and the column both pass through, with
            // no found panel on it already.
            bool taken = false;
            for (const auto& f : found) taken = taken || lies_on(*q, f);
            if (taken) continue;
            const double a = quad_area(*q);
            if (a < 0.3 * std::min(quad_area(found[r]), quad_area(found[c]))) continue;
            const cv::Point2f m = centre(*q);
            predicted.emplace_back(cv::norm(centre(found[r]) - m) + cv::norm(centre(found[c]) - m), *q);
        }
    return nearest_first(std::move(predicted), 0.5);
}

namespace {

// A panel and the nearest one after it in its row (band_side 0) or column
// (band_side 1): the paper between them, and the smaller one's length that
// way. `paper` is between their nearest corners; `between_sides` between the
// middles of the sides that face each other, which a slant of perspective
// does not narrow.
struct MateGap {
    size_t first, next;
    int band_side;
    double paper, length;
    double first_length, next_length;
    double between_sides;
};

cv::Point2f side_middle(const Quad& q, int side) { return (q[side] + q[(side + 1) % 4]) * 0.5f; }

std::vector<MateGap> mate_gaps(const std::vector<Quad>& found) {
    std::vector<MateGap> gaps;
    for (size_t a = 0; a < found.size(); ++a)
        for (int band_side : {0, 1}) {
            // Along a row the panels follow one another across the top
            // side's direction, down a column along the left side's.
            const cv::Point2f along = band_side == 0 ? found[a][1] - found[a][0] : found[a][3] - found[a][0];
            const cv::Point2f unit = along * float(1 / std::max(1e-6, cv::norm(along)));
            auto extent = [&](const Quad& q) {
                double lo = 1e18, hi = -1e18;
                for (const auto& p : q) {
                    lo = std::min(lo, double(p.dot(unit)));
                    hi = std::max(hi, double(p.dot(unit)));
                }
                return std::pair{lo, hi};
            };
            const auto [alo, ahi] = extent(found[a]);
            std::optional<size_t> next;
            double next_lo = 1e18;
            for (size_t b = 0; b < found.size(); ++b) {
                if (b == a || !same_band(found[a], found[b], band_side)) continue;
                const auto [blo, bhi] = extent(found[b]);
                if (blo > alo && blo < next_lo) next_lo = blo, next = b;
            }
            if (!next) continue;
            const auto [blo, bhi] = extent(found[*next]);
            const int far_side = band_side == 0 ? 1 : 2;
            const double between_sides =
                (side_middle(found[*next], (far_side + 2) % 4) - side_middle(found[a], far_side)).dot(unit);
            gaps.push_back({a, *next, band_side, blo - ahi, std::min(ahi - alo, bhi - blo), ahi - alo, bhi - blo,
                            between_sides});
        }
    return gaps;
}

// The band from a's first side to b's last (a row when `row`, else a
// column), seen square on: it runs along x in a row, along y in a column,
// from 0 to 1; a ends at `a_ends`, b starts at `b_starts`.
struct Band {
    cv::Mat to_page;
    bool row;
    double a_ends, b_starts;

    // The cell of the band's width between `from` and `to` along it.
    Quad cell(double from, double to) const {
        const std::vector<cv::Point2f> corners =
            row ? std::vector<cv::Point2f>{{float(from), 0}, {float(to), 0}, {float(to), 1}, {float(from), 1}}
                : std::vector<cv::Point2f>{{0, float(from)}, {1, float(from)}, {1, float(to)}, {0, float(to)}};
        std::vector<cv::Point2f> on_page;
        cv::perspectiveTransform(corners, on_page, to_page);
        return {on_page[0], on_page[1], on_page[2], on_page[3]};
    }
};

Band band_of(const Quad& a, const Quad& b, bool row) {
    const std::vector<cv::Point2f> band =
        row ? std::vector<cv::Point2f>{a[0], b[1], b[2], a[3]} : std::vector<cv::Point2f>{a[0], a[1], b[2], b[3]};
    const std::vector<cv::Point2f> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const cv::Mat to_page = cv::getPerspectiveTransform(square, band);
    std::vector<cv::Point2f> ends{side_middle(a, row ? 1 : 2), side_middle(b, row ? 3 : 0)}, flat;
    cv::perspectiveTransform(ends, flat, to_page.inv());
    return {to_page, row, row ? flat[0].x : flat[0].y, row ? flat[1].x : flat[1].y};
}

// The cell, unless it lies on a panel found or is no quadrilateral.
bool free_cell(const Quad& cell, const std::vector<Quad>& found) {
    return is_convex(cell) && std::none_of(found.begin(), found.end(), [&](const Quad& f) { return lies_on(cell, f); });
}

}  // namespace

bool gap_between_mates(const std::vector<Quad>& found) {
    std::vector<MateGap> gaps = mate_gaps(found);
    std::erase_if(gaps, [&](const MateGap& g) {
        const double sizes = quad_area(found[g.first]) / std::max(1e-6, quad_area(found[g.next]));
        return sizes < 1 / 1.4 || sizes > 1.4;
    });
    // Gutters, and room for captions, come in one width a page along rows
    // and another down columns (fields under each panel, two sheets side by
    // side); a gap wider than the usual one by most of a panel held one.
    // The usual gap is its direction's narrowest other, or else the other
    // direction's.
    auto narrowest_other = [&](size_t i, bool same_direction) {
        std::optional<double> narrowest;
        for (size_t j = 0; j < gaps.size(); ++j)
            if (j != i && (gaps[j].band_side == gaps[i].band_side) == same_direction)
                narrowest = std::min(narrowest.value_or(1e18), std::max(0.0, gaps[j].paper));
        return narrowest;
    };
    for (size_t i = 0; i < gaps.size(); ++i) {
        const double usual = narrowest_other(i, true).value_or(narrowest_other(i, false).value_or(0));
        if (gaps[i].paper - usual > 0.6 * gaps[i].length) return true;
    }
    return false;
}

// Outlines closer than this share of the page's gutter meet.
constexpr double meeting_share = 0.5;

std::vector<std::pair<size_t, size_t>> meeting_pairs(const std::vector<Quad>& found) {
    const std::vector<MateGap> gaps = mate_gaps(found);
    std::vector<std::pair<size_t, size_t>> meeting;
    for (const MateGap& g : gaps) {
        // Room for half a panel between is no meeting, whatever the gutter.
        if (g.between_sides >= 0.5 * g.length) continue;
        // The page's gutter this way, between other panels.
        std::vector<double> others;
        for (const MateGap& o : gaps)
            if (o.band_side == g.band_side && o.first != g.first && o.first != g.next && o.next != g.first &&
                o.next != g.next)
                others.push_back(o.between_sides);
        if (others.size() < 2) continue;
        std::nth_element(others.begin(), others.begin() + others.size() / 2, others.end());
        const double gutter = others[others.size() / 2];
        if (gutter < 0.03 * g.length) continue;
        // Two outlines of one width across the band, either side of one
        // stroke, meet across a frame's width, however tall a cell measured
        // beyond the stroke grew; a comic's panels of many widths keep
        // gutters of many.
        auto across = [&](const Quad& q) { return cv::norm(g.band_side == 0 ? q[3] - q[0] : q[1] - q[0]); };
        const double widths = across(found[g.first]) / std::max(1e-6, across(found[g.next]));
        const bool one_width = widths > 1 / 1.1 && widths < 1.1;
        if (g.between_sides >= std::max(0.01 * g.length, one_width ? meeting_share * gutter : 0.0)) continue;
        if (g.first_length > g.next_length) meeting.emplace_back(g.first, g.next);
        else meeting.emplace_back(g.next, g.first);
    }
    return meeting;
}

std::vector<size_t> run_over_a_gutter(const std::vector<Quad>& found) {
    std::vector<size_t> over;
    for (const auto& [longer, shorter] : meeting_pairs(found)) over.push_back(longer);
    std::sort(over.begin(), over.end());
    over.erase(std::unique(over.begin(), over.end()), over.end());
    return over;
}

// Offsets of a panel's lines from its mate's, as shares of their size across
// the band, past which the two no longer share a line, and before which
// neither is a step of the layout; mates further apart than this share of a
// panel (two sheets side by side) keep lines of their own.
constexpr double slid_least = 0.02, slid_most = 0.3, slid_apart = 0.3;

std::vector<size_t> slid_off_their_mates(const std::vector<Quad>& found) {
    std::vector<size_t> slid;
    for (const MateGap& g : mate_gaps(found)) {
        if (g.paper > slid_apart * g.length) continue;
        const Quad& a = found[g.first];
        const Quad& b = found[g.next];
        // The band's two lines, each run the same way on both panels: top
        // and bottom along a row, left and right down a column.
        const bool row = g.band_side == 0;
        const std::array<std::array<int, 2>, 2> lines =
            row ? std::array<std::array<int, 2>, 2>{{{0, 1}, {3, 2}}} : std::array<std::array<int, 2>, 2>{{{0, 3}, {1, 2}}};
        auto line = [](const Quad& q, std::array<int, 2> ends) {
            const cv::Point2f d = q[ends[1]] - q[ends[0]];
            return Line{q[ends[0]], d * float(1 / std::max(1e-6, cv::norm(d)))};
        };
        auto size_across = [&](const Quad& q) { return cv::norm(row ? q[3] - q[0] : q[1] - q[0]); };
        const double size = 0.5 * (size_across(a) + size_across(b));
        std::array<double, 2> offset{};
        for (int k = 0; k < 2; ++k) {
            // b's near corner from a's line, and a's near corner from b's.
            const auto ends = lines[k];
            const cv::Point2f b_near = b[ends[0]], a_near = a[ends[1]];
            offset[k] = 0.5 * (across(line(a, ends), b_near) - across(line(b, ends), a_near)) / std::max(1e-6, size);
        }
        const double least = std::min(std::abs(offset[0]), std::abs(offset[1]));
        const double most = std::max(std::abs(offset[0]), std::abs(offset[1]));
        if (offset[0] * offset[1] > 0 && least >= slid_least && most < slid_most) {
            slid.push_back(g.first);
            slid.push_back(g.next);
        }
    }
    std::sort(slid.begin(), slid.end());
    slid.erase(std::unique(slid.begin(), slid.end()), slid.end());
    return slid;
}

std::vector<size_t> along_doubted_lines(const std::vector<Quad>& found, const std::vector<bool>& from_grid,
                                        const std::vector<bool>& unsure) {
    std::vector<size_t> doubted;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!from_grid[i]) continue;
        for (int band_side : {0, 1}) {
            bool sure_mate = false, unsure_mate = false;
            for (size_t j = 0; j < found.size(); ++j) {
                if (j == i || !same_band(found[i], found[j], band_side)) continue;
                if (unsure[j]) unsure_mate = true;
                else if (!from_grid[j]) sure_mate = true;
            }
            if (unsure_mate && !sure_mate) {
                doubted.push_back(i);
                break;
            }
        }
    }
    return doubted;
}

std::vector<Quad> cells_between_mates(const std::vector<Quad>& found) {
    std::vector<std::pair<double, Quad>> cells;
    const std::vector<MateGap> gaps = mate_gaps(found);
    for (const MateGap& g : gaps) {
        const Quad& a = found[g.first];
        const Quad& b = found[g.next];
        // Perspective may enlarge the nearer one; seen square on below,
        // the two must be alike along the band.
        const double sizes = quad_area(a) / std::max(1e-6, quad_area(b));
        if (sizes < 1 / 2.0 || sizes > 2.0) continue;
        // The gutter this way, where panels follow one another with no
        // room between; else the other way's, where this room is the only
        // one along its column or row.
        std::optional<double> gutter;
        for (const MateGap& o : gaps)
            if (o.band_side == g.band_side && o.between_sides < 0.5 * o.length)
                gutter = std::min(gutter.value_or(1e18), std::max(0.0, o.between_sides));
        if (!gutter) {
            // Room repeated down a column (or along a row) is its layout:
            // fields under every panel.
            const bool repeated = std::any_of(gaps.begin(), gaps.end(), [&](const MateGap& o) {
                return o.band_side == g.band_side && (o.first == g.next || o.next == g.first);
            });
            if (repeated) continue;
            for (const MateGap& o : gaps)
                if (o.band_side != g.band_side)
                    gutter = std::min(gutter.value_or(1e18), std::max(0.0, o.between_sides));
        }
        if (!gutter) continue;
        const Band band = band_of(a, b, g.band_side == 0);
        const double a_ends = band.a_ends, b_starts = band.b_starts;
        const double length = (a_ends + 1 - b_starts) / 2, room = b_starts - a_ends;
        const double lengths = a_ends / std::max(1e-6, 1 - b_starts);
        if (lengths < 1 / 1.25 || lengths > 1.25) continue;
        // As many panels as leave gutters about as wide as the usual one,
        // nearest it: the missing panels follow the page's rhythm. Room
        // between two sheets side by side, or for fields under each panel,
        // does not.
        const double usual = *gutter * length / std::max(1e-6, g.length);
        int count = 0;
        for (int k = 1; k <= 4; ++k) {
            const double gaps_then = (room - k * length) / (k + 1);
            if (gaps_then < 0 || gaps_then > 1.5 * usual + 0.05 * length) continue;
            if (!count || std::abs(gaps_then - usual) < std::abs((room - count * length) / (count + 1) - usual))
                count = k;
        }
        if (!count) continue;
        const double between = (room - count * length) / (count + 1);
        for (int k = 0; k < count; ++k) {
            const double from = a_ends + between + k * (length + between);
            const Quad cell = band.cell(from, from + length);
            if (free_cell(cell, found)) cells.emplace_back(g.length, cell);
        }
    }
    return nearest_first(std::move(cells), 0.5);
}

std::vector<Quad> cells_beyond_mates(const std::vector<Quad>& found) {
    std::vector<std::pair<double, Quad>> cells;
    const std::vector<MateGap> gaps = mate_gaps(found);
    auto continues = [&](size_t from, int band_side, bool after) {
        return std::any_of(gaps.begin(), gaps.end(), [&](const MateGap& o) {
            return o.band_side == band_side && (after ? o.first == from : o.next == from);
        });
    };
    for (const MateGap& g : gaps) {
        const Quad& a = found[g.first];
        const Quad& b = found[g.next];
        const double sizes = quad_area(a) / std::max(1e-6, quad_area(b));
        if (sizes < 1 / 1.25 || sizes > 1.25 || g.between_sides < 0) continue;
        const Band band = band_of(a, b, g.band_side == 0);
        const double a_ends = band.a_ends, b_starts = band.b_starts;
        const double gutter = b_starts - a_ends;
        // Room for no panel between them: these two set the band's rhythm.
        if (gutter < 0 || gutter > 0.5 * std::min(a_ends, 1 - b_starts)) continue;
        std::vector<std::pair<double, double>> spans;
        if (!continues(g.next, g.band_side, true)) spans.emplace_back(1 + gutter, 1 + gutter + (1 - b_starts));
        if (!continues(g.first, g.band_side, false)) spans.emplace_back(-gutter - a_ends, -gutter);
        for (const auto& [from, to] : spans) {
            const Quad cell = band.cell(from, to);
            if (free_cell(cell, found)) cells.emplace_back(g.length, cell);
        }
    }
    return nearest_first(std::move(cells), 0.5);
}

std::vector<size_t> askew_panels(const std::vector<Quad>& upright, double degrees) {
    // Each side's turn from its axis: top and bottom from across, the
    // others from down.
    auto turns = [](const Quad& q) {
        std::array<double, 4> t;
        for (int k = 0; k < 4; ++k) {
            const bool across = k % 2 == 0;
            const cv::Point2f d = k < 2 ? q[k + 1] - q[k] : q[k] - q[(k + 1) % 4];
            t[k] = std::atan2(across ? d.y : -d.x, across ? d.x : d.y) * 180 / CV_PI;
        }
        return t;
    };
    std::vector<std::array<double, 4>> all;
    for (const Quad& q : upright) all.push_back(turns(q));
    std::array<double, 4> usual{};
    for (int k = 0; k < 4; ++k) {
        std::vector<double> side;
        for (const auto& t : all) side.push_back(t[k]);
        if (side.empty()) break;
        std::nth_element(side.begin(), side.begin() + side.size() / 2, side.end());
        usual[k] = side[side.size() / 2];
    }
    std::vector<size_t> askew;
    for (size_t i = 0; i < all.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (std::abs(all[i][k] - usual[k]) > degrees && std::abs(all[i][k] - all[i][(k + 2) % 4]) > degrees) {
                askew.push_back(i);
                break;
            }
    return askew;
}

}  // namespace quadlift
