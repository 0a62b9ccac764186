#include "find/find_panels.h"

#include <algorithm>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "find/corner_refine.h"
#include "find/field_boxes.h"
#include "find/sheet_room.h"
#include "find/frame_trace.h"
#include "find/grid_prediction.h"
#include "find/page_candidates.h"
#include "find/panel_choice.h"
#include "find/quad_geometry.h"
#include "find/reading_order.h"
#include "find/reduced_page.h"
#include "find/panel_model.h"
#include "find/page_outlines.h"

namespace quadlift {

namespace {

// Each outline's corners where its frame strokes' centre lines meet, on the
// page itself.
// `measured[i]` is the share of places around each corner where a frame
// stroke was met, over all four corners.
std::vector<Quad> refined_frames(const cv::Mat& page, const std::vector<Candidate>& chosen,
                                 const Upright& turn, double s, std::vector<double>& measured) {
    std::vector<Quad> frames(chosen.size());
    measured.assign(chosen.size(), 0.0);
    cv::parallel_for_(cv::Range(0, int(chosen.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const Candidate& c = chosen[i];
            if (c.filled) {
                // Met from the paper around it: the frame is the first stroke
                // outside the picture. Corners running the other way round
                // turn the search outside in.
                const Quad edge = shrunk(c.quad, -(c.thickness / 2 + 1));
                Quad outside_in;
                for (int k = 0; k < 4; ++k) outside_in[k] = apply(turn.back, edge[(4 - k) % 4]);
                const RefinedQuad r = refine_corners(page, to_page(outside_in, s), 1.5 * s + 1,
                                                     (c.thickness + 8) * s + 2, MetFrom::paper);
                frames[i] = sort_corners(r.quad);
                measured[i] = r.evidence * r.corners_moved / 4;
                continue;
            }
            Quad inner;
            for (int k = 0; k < 4; ++k) inner[k] = apply(turn.back, c.inner[k]);
            const RefinedQuad r = refine_corners(page, to_page(sort_corners(inner), s), 1.5 * s + 1,
                                                 (c.thickness + 4) * s + 2);
            frames[i] = r.quad;
            measured[i] = r.evidence * r.corners_moved / 4;
        }
    });
    return frames;
}

// A frame around `around` (page pixels, on the strokes' centre lines to
// within `slack`), measured at three corners at least: glare or a stroke
// running out of the panel may hide the fourth. Where the frame may be
// filled with tone (`from_outside`), it is also met from the paper outside:
// tone against the stroke reads as one wide stroke from inside. Only where
// nothing was found: grain in a shadow, met from outside, can pass for a
// stroke too.
std::optional<Quad> frame_near(const cv::Mat& page, const Quad& around, double slack, bool from_outside) {
    auto accepted = [&](const RefinedQuad& r) {
        return r.corners_moved >= 3 && r.evidence > 0.6 && is_convex(sort_corners(r.quad)) &&
               quad_iou(sort_corners(r.quad), around) > 0.9;
    };
    const RefinedQuad r = refine_corners(page, around, slack, slack);
    if (accepted(r)) return r.quad;
    if (!from_outside) return std::nullopt;
    const Quad outside = shrunk(around, -slack);
    Quad outside_in;
    for (int k = 0; k < 4; ++k) outside_in[k] = outside[(4 - k) % 4];
    const RefinedQuad o = refine_corners(page, outside_in, 0.75 * slack, 4 * slack, MetFrom::paper);
    if (accepted(o)) return sort_corners(o.quad);
    return std::nullopt;
}

// The cells the grid predicts (where its rows and columns meet, or where a
// whole row or column was missed between two of its panels or beyond them)
// that show a frame; met from the paper outside too where `from_outside`.
std::vector<Quad> framed_cells(const cv::Mat& page, const std::vector<Quad>& cells, double s,
                               bool from_outside = true) {
    std::vector<Quad> framed;
    for (const Quad& cell : cells)
        if (auto p = frame_near(page, cell, 2 * s + 2, from_outside)) framed.push_back(*p);
    return framed;
}

// Whether strokes run along each side of the outline (page pixels) as along
// a candidate's frame. Corners met near a mate's frame can pass for a frame's
// where its sides run over bare paper or across a gutter.
bool framed_all_round(const Quad& q, const PageOutlines& outlines) {
    const auto t = trace_frame(outlines.up.map, shrunk(upright_panels({q}, outlines)[0], followed_from_inside));
    return t && *std::min_element(t->support.begin(), t->support.end()) >= framed_side;
}

// Each panel grown to its row's or column's lines, where a frame is measured
// there and drawn all round; grown again, as it may now reach a mate on its
// other side. What it then holds of other outlines, which overlapped it, was
// pieces of it.
void grow_to_grid(const cv::Mat& page, std::vector<Quad>& found, std::vector<double>& confidence,
                  const PageOutlines& outlines, const std::vector<double>& probability) {
    const double s = outlines.scale;
    for (size_t i = 0; i < found.size(); ++i)
        for (int round = 0; round < 2; ++round) {
            bool grew = false;
            for (const Quad& wider : wider_cells(found, i))
                if (auto p = frame_near(page, wider, 2 * s + 2, false); p && framed_all_round(*p, outlines)) {
                    confidence[i] = grown_panel_confidence(found[i], *p, confidence[i], outlines, probability);
                    found[i] = *p;
                    grew = true;
                    // Pieces of it, found as outlines of their own, go.
                    for (size_t k = found.size(); k-- > 0;)
                        if (k != i && share_inside(found[k], *p) > 0.9) {
                            found.erase(found.begin() + k);
                            confidence.erase(confidence.begin() + k);
                            if (k < i) --i;
                        }
                    break;
                }
            if (!grew) break;
        }
}

// Whether the outline lies on the sheet (upright; the whole page when there
// is none), clear of its edge by a hundredth of the page's short side.
bool on_the_sheet(const Quad& q, const PageOutlines& outlines, const std::vector<cv::Point>& sheet) {
    const Quad upright = upright_panels({q}, outlines)[0];
    const cv::Size size = outlines.up.turn.size;
    const double clear = 0.01 * std::min(size.width, size.height);
    for (const cv::Point2f& p : upright) {
        const bool inside =
            sheet.empty() ? p.x >= clear && p.y >= clear && p.x <= size.width - clear && p.y <= size.height - clear
                          : cv::pointPolygonTest(sheet, p, true) >= clear;
        if (!inside) return false;
    }
    return true;
}

}  // namespace

double predicted_cell_confidence(const Quad& cell, const PageOutlines& outlines,
                                 const std::vector<double>& probability) {
    double judged = -1;
    for (size_t i = 0; i < outlines.all.size(); ++i)
        if (quad_iou(on_page(outlines.all[i].quad, outlines), cell) > 0.9) judged = std::max(judged, probability[i]);
    return judged >= 0 && judged < possible_panel ? doubted_panel : grid_cell;
}

double grown_panel_confidence(const Quad& before, const Quad& grown, double confidence,
                              const PageOutlines& outlines, const std::vector<double>& probability) {
    for (size_t i = 0; i < outlines.all.size(); ++i) {
        if (probability[i] < possible_panel) continue;
        const Quad q = on_page(outlines.all[i].quad, outlines);
        if (share_inside(q, grown) > 0.9 && share_inside(q, before) < 0.5) return std::min(confidence, doubted_panel);
    }
    return confidence;
}

std::vector<size_t> picked(const std::vector<Candidate>& all, const std::vector<double>& probability) {
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return probability[a] > probability[b]; });
    // An outline whose likely parts cover most of it is a group of panels
    // (a grid whose frames share lines): its parts are taken instead.
    auto group_of_parts = [&](size_t i) {
        std::vector<size_t> parts;
        for (size_t j = 0; j < all.size(); ++j)
            if (j != i && probability[j] >= panel_probability && inside(all[j], all[i])) parts.push_back(j);
        double covered = 0;
        int largest = 0;
        for (size_t j : parts) {
            const bool in_another = std::any_of(parts.begin(), parts.end(),
                                                [&](size_t k) { return k != j && inside(all[j], all[k]); });
            if (in_another) continue;
            ++largest;
            covered += quad_area(all[j].quad);
        }
        return largest >= 2 && covered >= 0.6 * quad_area(all[i].quad);
    };
    std::vector<size_t> taken;
    for (size_t i : order) {
        if (probability[i] < panel_probability) break;
        if (group_of_parts(i)) continue;
        const bool clear =
            std::none_of(taken.begin(), taken.end(), [&](size_t t) { return overlapping(all[i].quad, all[t].quad); });
        if (clear) taken.push_back(i);
    }
    return taken;
}

std::vector<size_t> rejoined(std::vector<size_t> taken, const std::vector<Candidate>& all,
                             const std::vector<double>& probability) {
    for (bool joined = true; joined;) {
        joined = false;
        std::vector<Quad> quads;
        for (size_t t : taken) quads.push_back(all[t].quad);
        for (const auto& [a, b] : meeting_pairs(quads)) {
            const double both = quad_area(quads[a]) + quad_area(quads[b]);
            for (size_t k = 0; k < all.size() && !joined; ++k) {
                if (probability[k] < panel_probability || std::find(taken.begin(), taken.end(), k) != taken.end())
                    continue;
                const Quad& whole = all[k].quad;
                if (share_inside(quads[a], whole) > 0.9 && share_inside(quads[b], whole) > 0.9 &&
                    quad_area(whole) < 1.1 * both) {
                    taken[a] = k;
                    taken.erase(taken.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
            }
            if (joined) break;
        }
    }
    return taken;
}

bool overlapping(const Quad& a, const Quad& b) {
    return quad_iou(a, b) > 0.3 || share_inside(a, b) > 0.5 || share_inside(b, a) > 0.5;
}

PageOutlines page_outlines(const cv::Mat& page, bool structural_too) {
    PageOutlines outlines;
    const ReducedPage reduced = reduce_page(page);
    outlines.scale = reduced.scale;
    outlines.min_side = 0.04 * std::max(reduced.grey.cols, reduced.grey.rows);
    // A page narrower than the smallest panel's side, or than a few dozen
    // pixels, holds no panel, and is too small to measure its paper over.
    if (std::min(reduced.grey.cols, reduced.grey.rows) < std::max(outlines.min_side, 32.0)) {
        outlines.up.turn = upright_turn(reduced.grey.size(), 0);
        return outlines;
    }
    outlines.up = upright_page(reduced);
    const UprightPage& up = outlines.up;
    std::vector<Candidate> raw = candidate_outlines(up, outlines.min_side);
    const std::vector<Candidate> structural =
        structural_too ? choose_panels(raw, up.strokes) : std::vector<Candidate>{};
    // An outline divided by a clean line as heavy as its frame that runs on
    // beyond it is a group: a table's row, panels side by side.
    std::erase_if(raw, [](const Candidate& c) { return c.divided_through; });
    outlines.all = distinct(std::move(raw));
    outlines.structural.assign(outlines.all.size(), false);
    for (size_t i = 0; i < outlines.all.size(); ++i)
        for (const Candidate& c : structural)
            outlines.structural[i] = outlines.structural[i] || quad_iou(outlines.all[i].quad, c.quad) > 0.95;
    outlines.features = candidate_features(outlines.all, {up.strokes, up.map.strokes, up.sheet});
    return outlines;
}

Quad on_page(const Quad& upright, const PageOutlines& outlines) {
    Quad q;
    for (int k = 0; k < 4; ++k) q[k] = apply(outlines.up.turn.back, upright[k]);
    return to_page(q, outlines.scale);
}

std::vector<Quad> upright_panels(const std::vector<Quad>& panels, const PageOutlines& outlines) {
    std::vector<Quad> upright;
    for (const Quad& q : panels) {
        const Quad reduced = to_reduced(q, outlines.scale);
        Quad u;
        for (int k = 0; k < 4; ++k) u[k] = apply(outlines.up.turn.forward, reduced[k]);
        upright.push_back(u);
    }
    return upright;
}

PanelFindings find_panels_with_confidence(const cv::Mat& page) {
    return find_panels_with_model(page, PanelModel::built_in());
}

PanelFindings find_panels_with_model(const cv::Mat& page, const PanelModel& model) {
    PanelFindings findings;
    if (page.empty() || page.depth() != CV_8U) return findings;
    const PageOutlines outlines = page_outlines(page, model.empty());
    const double s = outlines.scale, min_side = outlines.min_side;
    std::vector<double> probability = model.probabilities(outlines.features);
    if (model.empty())
        for (size_t i = 0; i < probability.size(); ++i) probability[i] = outlines.structural[i] ? 1.0 : 0.0;
    std::vector<Candidate> chosen;
    std::vector<double> confidence;
    const std::vector<size_t> taken = rejoined(picked(outlines.all, probability), outlines.all, probability);
    for (size_t i : taken) {
        chosen.push_back(outlines.all[i]);
        confidence.push_back(probability[i]);
    }
    // Refining can pull a weak outline onto noise; no panel shrinks that far.
    auto pulled_away = [&](const Quad& q) {
        double shortest = side_length(q, 0);
        for (int i = 1; i < 4; ++i) shortest = std::min(shortest, side_length(q, i));
        return shortest < 0.8 * min_side * s || !is_convex(q);
    };
    // Which panels were found from the grid's rows and columns.
    std::vector<bool> from_grid;
    auto drop_pulled_away = [&](std::vector<Quad>& quads) {
        for (size_t k = quads.size(); k-- > 0;)
            if (pulled_away(quads[k])) {
                quads.erase(quads.begin() + k);
                confidence.erase(confidence.begin() + k);
                from_grid.erase(from_grid.begin() + k);
            }
    };
    std::vector<double> measured;
    std::vector<Quad> found = refined_frames(page, chosen, outlines.up.turn, s, measured);
    from_grid.assign(found.size(), false);
    // Corners that met little of a frame make an outline no surer than that.
    for (size_t i = 0; i < found.size(); ++i)
        if (measured[i] < 0.5) confidence[i] *= measured[i];
    drop_pulled_away(found);
    grow_to_grid(page, found, confidence, outlines, probability);
    from_grid.assign(found.size(), false);  // growing dropped the pieces of what grew
    auto add_cells = [&](const std::vector<Quad>& cells, bool from_outside = true) {
        for (const Quad& cell : framed_cells(page, cells, s, from_outside)) {
            found.push_back(cell);
            confidence.push_back(predicted_cell_confidence(cell, outlines, probability));
            from_grid.push_back(true);
        }
    };
    add_cells(predicted_cells(found));
    add_cells(cells_between_mates(found));
    // Each row or column found beyond the grid's end may have another
    // beyond it, on the sheet: its edge against a desk is no frame. A grid
    // found up to that edge met a shadow's edge taken for the paper's, and
    // is followed on past it.
    const bool at_the_edge = up_to_the_sheets_edge(found, outlines);
    const std::vector<cv::Point> sheet = at_the_edge ? std::vector<cv::Point>{} : outlines.up.sheet;
    const size_t before_beyond = found.size();
    for (size_t before = 0; before != found.size() && found.size() < 64;) {
        before = found.size();
        std::vector<Quad> beyond = cells_beyond_mates(found);
        std::erase_if(beyond, [&](const Quad& cell) { return !on_the_sheet(cell, outlines, sheet); });
        // From the paper outside only where the sheet's edge is known to be
        // clear of it: a desk's edge along the paper is a step like a frame's.
        add_cells(beyond, !sheet.empty());
    }
    const bool followed_past_the_edge = at_the_edge && found.size() > before_beyond;
    drop_pulled_away(found);
    // Lone frames come last: a guess does not set the rows and columns
    // that other panels are looked for along.
    std::vector<Candidate> lone;
    for (size_t i : lone_frames(outlines.all, probability, taken)) lone.push_back(outlines.all[i]);
    std::vector<double> lone_measured;
    const std::vector<Quad> lone_found = refined_frames(page, lone, outlines.up.turn, s, lone_measured);
    for (size_t i = 0; i < lone_found.size(); ++i) {
        const Quad& q = lone_found[i];
        if (pulled_away(q) ||
            std::any_of(found.begin(), found.end(), [&](const Quad& f) { return overlapping(q, f); }))
            continue;
        found.push_back(q);
        confidence.push_back(doubted_panel * std::min(1.0, 2 * lone_measured[i]));
        from_grid.push_back(false);
    }
    // A panel with a corner drawn onto something else (a perspective line
    // meeting its frame near the corner) is measured again between its row's
    // and column's lines, where they hold it at about its own size: growing
    // to a larger neighbour's lines is the grid's growing, which asks more.
    for (size_t i : askew_panels(upright_panels(found, outlines), askew_degrees))
        for (const Quad& cell : wider_cells(found, i, 1.0)) {
            if (quad_area(cell) > 1.15 * quad_area(found[i])) continue;
            const auto p = frame_near(page, cell, 2 * s + 2, false);
            if (!p) continue;
            std::vector<Quad> refitted = found;
            refitted[i] = *p;
            const std::vector<size_t> still = askew_panels(upright_panels(refitted, outlines), askew_degrees);
            if (std::find(still.begin(), still.end(), i) != still.end()) continue;
            found[i] = *p;
            break;
        }
    // Each outline keeps its confidence through the reading order.
    findings.panels = in_reading_order(found);
    std::vector<bool> in_order_from_grid;
    for (size_t i = 0; i < findings.panels.size(); ++i) {
        const auto at = std::find(found.begin(), found.end(), findings.panels[i]) - found.begin();
        findings.confidence.push_back(confidence[at]);
        in_order_from_grid.push_back(from_grid[at]);
    }
    // Outlines one of the checks below names are no surer than doubted_panel.
    auto doubt = [&](const std::vector<size_t>& named) {
        for (size_t i : named) findings.confidence[i] = std::min(findings.confidence[i], doubted_panel);
    };
    // A frame hidden under tone or lost in grain lets an outline run on to
    // the next panel's frame, across the gutter the page keeps elsewhere.
    doubt(run_over_a_gutter(findings.panels));
    doubt(slid_off_their_mates(findings.panels));
    doubt(boxes_of_fields(findings.panels, outlines, probability));
    // A corner refined onto something other than its frame turns a side.
    doubt(askew_panels(upright_panels(findings.panels, outlines), askew_degrees));
    // Cells found along the lines of a panel the finder doubts, with none
    // it is sure of, share that doubt: a table's column of writing beside
    // its pictures is found from the one of its cells the choice half took.
    std::vector<bool> doubted;
    for (double c : findings.confidence) doubted.push_back(c < unsure_below);
    doubt(along_doubted_lines(findings.panels, in_order_from_grid, doubted));
    for (size_t i = 0; i < findings.panels.size(); ++i)
        if (findings.confidence[i] < unsure_below) findings.unsure.push_back(int(i));
    // An outline the choice thought possible, lying where no panel was found.
    bool possible_left = false;
    for (size_t i = 0; i < outlines.all.size() && !possible_left; ++i) {
        if (probability[i] < possible_panel) continue;
        const Quad q = on_page(outlines.all[i].quad, outlines);
        possible_left = std::none_of(findings.panels.begin(), findings.panels.end(), [&](const Quad& f) {
            return quad_iou(q, f) > 0.05 || share_inside(q, f) > 0.3 || share_inside(f, q) > 0.3;
        });
    }
    // An outline hardly likelier than one left may stand where the panel
    // was missed: two panels taken as one, or a shape in a drawing.
    const bool doubtful_taken = std::any_of(findings.confidence.begin(), findings.confidence.end(),
                                            [](double c) { return c < possible_panel; });
    // A sheet holds one panel alone only when it fills most of the sheet.
    bool small_and_alone = false;
    if (findings.panels.size() == 1) {
        const cv::Size size = outlines.up.turn.size;
        const double sheet = outlines.up.sheet.empty() ? double(size.area()) : cv::contourArea(outlines.up.sheet);
        small_and_alone = quad_area(upright_panels(findings.panels, outlines)[0]) < lone_panel_share * sheet;
    }
    // A page with no panel (a blank sheet, a page of script) gives no
    // outline at all; one whose outlines were all left saw frames too faint
    // or too broken to judge.
    const bool all_left = findings.panels.empty() && !outlines.all.empty();
    // Panels found up to the paper's edge met a shadow's edge taken for it,
    // unless the grid was followed on beyond it.
    const bool up_to_the_edge = !followed_past_the_edge && up_to_the_sheets_edge(findings.panels, outlines);
    // A column of frames too faint to propose leaves its drawings.
    const bool column_unseen = room_for_a_column(findings.panels, outlines);
    findings.may_miss = possible_left || doubtful_taken || small_and_alone || all_left || up_to_the_edge || column_unseen ||
                        !predicted_cells(findings.panels).empty() || gap_between_mates(findings.panels);
    return findings;
}

std::vector<Quad> find_panels(const cv::Mat& page) { return find_panels_with_confidence(page).panels; }

}  // namespace quadlift
