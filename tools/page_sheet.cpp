/*
 * Draws one clean sheet of a storyboard from a layout name. plan_layout turns the name into a Plan
 * of panels, boxes, rules, strokes and labels in sheet pixels; draw_sheet then puts the panels
 * into reading order and paints the plan layer by layer onto a BGR image. The planned rectangles'
 * corners are returned with the image, so the truth comes from the plan and not from the pixels.
 * One random generator runs through planning and painting, so adding, removing or reordering a
 * draw changes what is drawn after it for the same seed.
 */
#include "page_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "digital_export.h"
#include "page_ink.h"
#include "sheet_plan.h"
#include "sheet_tables.h"
#include "western_sheets.h"

namespace pageset {
namespace {

// Marks that touch or cross frames: the finder must not lose a frame to them.
void draw_marks(cv::Mat& page, const std::vector<cv::Rect2d>& panels, cv::RNG& rng) {
    static const char* words[] = {"PAN LEFT", "CUT TO:", "ZOOM", "SFX: CRASH", "EXT. ROOF", "HOLD 2s", "TRUCK IN"};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const cv::Rect2d& p = panels[i];
        // Text straddling the bottom or right side.
        const bool bottom = rng.uniform(0, 2) == 0;
        // putText takes the left end of the baseline, not the top corner. A baseline 15 px below
        // the bottom side leaves capitals about 34 px tall standing across the line; at the right
        // side the text starts 120 px before the line and runs over it.
        const cv::Point2d at = bottom ? cv::Point2d(p.x + rng.uniform(0.1, 0.6) * p.width, p.y + p.height + 15)
                                      : cv::Point2d(p.x + p.width - 120, p.y + rng.uniform(0.2, 0.8) * p.height);
        // The upper bound of an integer draw is exclusive, so 7 must stay equal to the number of
        // words.
        cv::putText(page, words[rng.uniform(0, 7)], cv::Point(at), cv::FONT_HERSHEY_SIMPLEX, 1.6, cv::Scalar(40, 40, 40), 3,
                    cv::LINE_AA);
        // A pencil stroke from inside the panel out across its frame.
        const cv::Point2d inside{p.x + rng.uniform(0.6, 0.9) * p.width, p.y + rng.uniform(0.1, 0.9) * p.height};
        // Two draws inside braces run left to right. Between parentheses their order would be
        // unspecified, and the same seed could give different pages with different compilers.
        const cv::Point2d outside = inside + cv::Point2d{rng.uniform(0.15, 0.4) * p.width, rng.uniform(-60.0, 60.0)};
        draw_polyline(page, {inside, (inside + outside) * 0.5 + cv::Point2d(0, rng.uniform(-30.0, 30.0)), outside}, 3,
                      cv::Scalar(80, 80, 85), 0.8, true);
        // Marker tone over a corner or a side.
        const cv::Point2d centre = (rng.uniform(0, 2) == 0) ? cv::Point2d(p.x, p.y + p.height * rng.uniform(0.3, 0.7))
                                                            : cv::Point2d(p.x + p.width, p.y + p.height);
        const cv::Size2d axes{rng.uniform(80.0, 220.0), rng.uniform(50.0, 140.0)};
        std::vector<cv::Point> blob;
        cv::ellipse2Poly(cv::Point(static_cast<int>(centre.x), static_cast<int>(centre.y)),
                         cv::Size(static_cast<int>(axes.width), static_cast<int>(axes.height)),
                         static_cast<int>(rng.uniform(0, 180)), 0, 360, 10, blob);
        std::vector<cv::Point2d> outline(blob.begin(), blob.end());
        const cv::Rect box = bounds_of(outline, 2);
        cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
        // The mask is as small as the blob's bounding box, so the polygon has to move from page
        // coordinates into the box's own before it is filled.
        for (auto& q : blob) q -= box.tl();
        cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{blob}, cv::Scalar(255), cv::LINE_AA);
        apply_ink(page, box, mask, cv::Scalar(120, 120, 125), 0.35);
    }
}

// cols x rows panels filling `area`, each with `caption` of space below it.
std::vector<cv::Rect2d> grid(const cv::Rect2d& area, int cols, int rows, double gap_x, double gap_y, double caption = 0) {
    // The gaps lie between panels, one fewer than the panels, but each row has its caption, the
    // last one too. With a height of 1000, 4 rows, gaps of 20 and captions of 35, a panel is (1000
    // - 60 - 140) / 4 = 200 high, and the last caption ends exactly at the area's bottom. Gaps and
    // captions must leave room, or the sizes turn negative.
    const double w = (area.width - (cols - 1) * gap_x) / cols;
    const double h = (area.height - (rows - 1) * gap_y - rows * caption) / rows;
    std::vector<cv::Rect2d> panels;
    // Row by row, left to right: callers that pick a panel by its index, or list one inside per
    // panel, rely on this order.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) panels.emplace_back(area.x + c * (w + gap_x), area.y + r * (h + caption + gap_y), w, h);
    return panels;
}

// Spaces the rules evenly and keeps them off both ends of the caption: a caption of 90 with 2
// rules has them 30 and 60 below the panel, each as wide as the panel.
void rules_under(Plan& plan, const cv::Rect2d& p, double caption, int count) {
    for (int k = 1; k <= count; ++k) {
        const double y = p.y + p.height + caption * k / (count + 1);
        plan.rules.push_back({cv::Point2d(p.x, y), cv::Point2d(p.x + p.width, y)});
    }
}

// Numbers follow the order in which the plan lists its panels, counted from 1, since labels are
// made before draw_sheet sorts. The baseline sits 14 px above the panel, so the layout needs a
// gutter there tall enough for the digits.
void number_panels(Plan& plan, double scale) {
    for (std::size_t i = 0; i < plan.panels.size(); ++i) {
        const cv::Rect2d& p = plan.panels[i];
        plan.labels.push_back({std::to_string(i + 1), {p.x + 4, p.y - 14}, scale});
    }
}

// Numbers written in the panels' top-left corners, where there is no gutter above.
void number_inside(Plan& plan, double scale) {
    for (std::size_t i = 0; i < plan.panels.size(); ++i) {
        const cv::Rect2d& p = plan.panels[i];
        // The offset grows with the text so that the digits clear the frame's top and left lines:
        // at scale 1.2 the baseline starts 21.6 px in and 48 px down, for digits about 25 px tall.
        plan.labels.push_back({std::to_string(i + 1), {p.x + 18 * scale, p.y + 40 * scale}, scale});
    }
}

// cols x rows panels filling `area` without gutters: every inner line is
// shared by two panels and printed once.
void shared_grid(Plan& plan, const cv::Rect2d& area, int cols, int rows) {
    // The panels are still listed one by one for the truth, though they touch; the strokes below
    // are what gets drawn.
    plan.panels = grid(area, cols, rows, 0, 0);
    // One line more than there are rows, each across the full area. A 3 x 3 grid takes 4 + 4
    // strokes instead of the 36 sides of nine separate frames.
    for (int r = 0; r <= rows; ++r) {
        const double y = area.y + area.height * r / rows;
        plan.strokes.push_back({{area.x, y}, {area.x + area.width, y}, true});
    }
    for (int c = 0; c <= cols; ++c) {
        const double x = area.x + area.width * c / cols;
        plan.strokes.push_back({{x, area.y}, {x, area.y + area.height}, true});
    }
    // Without this draw_sheet would also frame each panel by itself and print the shared lines a
    // second time.
    plan.frames_from_strokes = true;
}

// Twelve shots as a drawing program lays them out and exports them: frames on
// whole pixels, a labelled box in each frame's corner, typed notes below.
void digital_page(Plan& plan, const cv::Rect2d& area, bool landscape, cv::RNG& rng) {
    static const char* notes[] = {"Action: she looks up", "Action: bus passes", "Action: PAN L to door",
                                  "Action: hold on the sign", "Dial: Is this the last one?", "Dial: (V.O.) Not yet.",
                                  "FX: rain, distant traffic", "Cam: slow push in"};
    plan.white_paper = true;
    const int cols = landscape ? 4 : 3, rows = 12 / cols;
    // Gap, width, height and step are all made whole here and the origin is rounded below, so each
    // frame's corners fall on whole pixels. On a portrait area 2700 wide the gap is 54, the width
    // floor(2592 / 3) = 864 and the height 648.
    const double gap = std::round(0.02 * area.width), w = std::floor((area.width - (cols - 1) * gap) / cols);
    // The step comes from the area's height and not from the panel's, so what is left under each
    // frame holds the three lines of notes.
    const double h = std::round(w * (landscape ? 9.0 / 16 : 3.0 / 4)), step = std::floor(area.height / rows);
    const double k = w / 850;  // text scale against a portrait page's panel
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const cv::Rect2d p(std::round(area.x) + c * (w + gap), std::round(area.y) + r * step, w, h);
            plan.panels.push_back(p);
            plan.insides.push_back(Inside::Digital);
            const int shot = r * cols + c + 1;
            char name[16];
            std::snprintf(name, sizeof name, "SH %02d", shot);
            // The label's box shares the frame's top and left lines.
            const double bw = std::round(150 * k), bh = std::round(52 * k);
            // Marked as no frame, so these two lines get the thin table rule while the panel
            // around them gets the frame style.
            plan.strokes.push_back({{p.x, p.y + bh}, {p.x + bw, p.y + bh}, false});
            plan.strokes.push_back({{p.x + bw, p.y}, {p.x + bw, p.y + bh}, false});
            plan.labels.push_back({name, {p.x + 12 * k, p.y + 38 * k}, 1.05 * k, cv::FONT_HERSHEY_SIMPLEX, {10, 10, 10}, 2});
            plan.labels.push_back({std::to_string(rng.uniform(1, 9)) + "s", {p.x + w - 60 * k, p.y + h - 18 * k}, 1.1 * k,
                                   cv::FONT_HERSHEY_SIMPLEX, {10, 10, 10}, 2});
            const int first_note = rng.uniform(0, 8);
            for (int line = 0; line < 3; ++line)
                plan.labels.push_back({notes[(first_note + 3 * line) % 8], {p.x, p.y + h + (42 + 40 * line) * k}, 1.0 * k,
                                       cv::FONT_HERSHEY_SIMPLEX, {20, 20, 20}, 2});
        }
}

// Makes the draws common to the layouts first and in a fixed order, then lets the matching branch
// fill the plan. Nothing is painted here; what a branch leaves unset keeps the Plan's default.
Plan plan_layout(const std::string& layout, cv::Size size, cv::RNG& rng) {
    const double W = size.width, H = size.height;
    // Templates differ in their margins and gutters; so do these pages.
    const double m = rng.uniform(0.045, 0.075) * std::min(W, H);
    const double top = rng.uniform(0.065, 0.09) * H;
    const double g = rng.uniform(0.7, 1.3);  // gutter scale
    // On a 3000 x 4243 sheet with m at 0.06 and top at 0.08, the area starts at (180, 339) and is
    // 2640 wide and 3724 high. The strip above it holds the sequence and page label.
    const cv::Rect2d area(m, top, W - 2 * m, H - top - m);
    Plan plan;
    const int sequence = rng.uniform(1, 40), sheet_number = rng.uniform(1, 12);
    plan.labels.push_back({"SEQ " + std::to_string(sequence) + "   PAGE " + std::to_string(sheet_number),
                           {m, top - 0.035 * H}, 2.2});
    const auto grid_with_rules = [&](int cols, int rows, double gap, double caption, int count) {
        plan.panels = grid(area, cols, rows, gap, gap, caption);
        for (const auto& p : plan.panels) rules_under(plan, p, caption, count);
    };
    if (layout == "grid3x4") {
        grid_with_rules(3, 4, g * 0.02 * W, 0.035 * H, 2);
    } else if (layout == "grid2x3" || layout == "pencil2x3" || layout == "faint_pencil" || layout == "thin_glare") {
        plan.panels = grid(area, 2, 3, g * 0.04 * W, g * 0.035 * H);
        number_panels(plan, 1.6);
    } else if (layout == "grid2x4" || layout == "ink2x4") {
        grid_with_rules(2, 4, g * 0.03 * W, 0.03 * H, 1);
    } else if (layout == "thin_grid3x4" || layout == "thin_shadow") {
        grid_with_rules(3, 4, g * 0.025 * W, 0.03 * H, 1);
    } else if (layout == "cinema3") {
        // A third of the height left over goes under each panel, the last included. An area of
        // 2640 x 3724 gives panels of about 1690 x 707 with 534 below each; the rules use the
        // upper half of that, and the free width at the right takes four more.
        const double w = area.width * 0.64, h = w / 2.39, step = (area.height - 3 * h) / 3;
        for (int i = 0; i < 3; ++i) {
            const cv::Rect2d p(area.x, area.y + i * (h + step), w, h);
            plan.panels.push_back(p);
            for (int k = 1; k <= 4; ++k) {
                const double y = p.y + p.height * k / 5;
                plan.rules.push_back({cv::Point2d(p.x + w + g * 0.03 * W, y), cv::Point2d(area.x + area.width, y)});
            }
            rules_under(plan, p, step * 0.5, 2);
        }
    } else if (layout == "wide16x9") {
        const double gap = g * 0.03 * W, w = (area.width - gap) / 2, h = w * 9 / 16;
        const double box = std::max(0.04 * H, 120.0), under = 24;
        // The last row needs no gap after it, hence the gap added to the height. With an area of
        // 2640 x 3724 and a gap of 90, a row takes about 717 + 24 + 170 + 90 = 1001, and 3814 /
        // 1001 gives 3 rows. At least one row is planned even if it does not fit.
        const int rows = std::max(1, static_cast<int>((area.height + gap) / (h + under + box + gap)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) {
                const cv::Rect2d p(area.x + c * (w + gap), area.y + r * (h + under + box + gap), w, h);
                plan.panels.push_back(p);
                plan.boxes.emplace_back(p.x, p.y + h + under, w, box);
                plan.labels.push_back({"DIALOGUE", {p.x + 20, p.y + h + under + box * 0.6}, 1.4});
            }
    } else if (layout == "header") {
        const cv::Rect2d block(m, 0.7 * m, W - 2 * m, 0.1 * H);
        const double title = block.width * 0.42, half = block.height / 2, rest = block.width - title;
        plan.boxes.emplace_back(block.x, block.y, title, block.height);  // the title cell: a panel's shape
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) plan.boxes.emplace_back(block.x + title + c * rest / 2, block.y + r * half, rest / 2, half);
        // Assigns rather than appends, which drops the sequence label: the title block takes its
        // place.
        plan.labels = {{"TITLE", {block.x + 20, block.y + 60}, 1.4},
                       {"THE LONG WALK", {block.x + 40, block.y + block.height * 0.7}, 3.0},
                       {"SCENE 12", {block.x + title + 20, block.y + half * 0.65}, 1.8},
                       {"SHOT 3", {block.x + title + rest / 2 + 20, block.y + half * 0.65}, 1.8},
                       {"PAGE 2/9", {block.x + title + 20, block.y + half * 1.65}, 1.8},
                       {"ARTIST: K.M.", {block.x + title + rest / 2 + 20, block.y + half * 1.65}, 1.8}};
        const double below = block.y + block.height + 0.04 * H;
        // The block reaches below the top of `area`, so the panels need an area of their own
        // starting under it.
        plan.panels = grid({m, below, W - 2 * m, H - below - m}, 2, 3, g * 0.04 * W, g * 0.02 * H, 0.04 * H);
        for (const auto& p : plan.panels) rules_under(plan, p, 0.04 * H, 2);
    } else if (layout == "caption_shared") {
        const double box = 0.06 * H;
        // The caption space equals the box height, so each box fills it exactly and the row gap
        // begins at the box's lower side.
        plan.panels = grid(area, 2, 3, g * 0.04 * W, g * 0.03 * H, box);
        for (const auto& p : plan.panels) {
            plan.boxes.emplace_back(p.x, p.y + p.height, p.width, box);  // shares the panel's bottom line
            plan.labels.push_back({"ACTION:", {p.x + 20, p.y + p.height + box * 0.45}, 1.4});
        }
    } else if (layout == "gutter_tight") {
        // On a sheet 3000 px wide the gutters are just 9 px, so neighbouring frames run close
        // together without sharing a line.
        plan.panels = grid(area, 3, 4, 0.003 * W, 0.003 * W);
    } else if (layout == "fullpage") {
        const double edge = rng.uniform(0.03, 0.06);
        plan.panels.emplace_back(edge * W, edge * H, (1 - 2 * edge) * W, (1 - 2 * edge) * H);
        plan.labels.clear();
    } else if (layout == "small20") {
        grid_with_rules(4, 5, g * 0.03 * W, 0.025 * H, 1);
    } else if (layout == "blank" || layout == "no_sheet") {
        plan.labels.clear();
    } else if (layout == "inset") {
        plan.panels = grid(area, 2, 3, g * 0.04 * W, g * 0.035 * H);
        for (std::size_t i = 0; i < plan.panels.size(); ++i) {
            const cv::Rect2d& p = plan.panels[i];
            if (i == 1) {
                plan.photos.emplace_back(p.x + p.width * 0.15, p.y + p.height * 0.2, p.width * 0.5, p.height * 0.55);
            } else if (i == 5) {
                // Nearly the panel's size: a screen filling most of the shot.
                plan.boxes.emplace_back(p.x + p.width * 0.07, p.y + p.height * 0.07, p.width * 0.86, p.height * 0.86);
            } else {
                const double w = p.width * rng.uniform(0.25, 0.45), h = p.height * rng.uniform(0.25, 0.45);
                // The upper bound depends on the box's own size: a box 0.45 of the panel's width
                // starts between 0.08 and 0.45 of it, so its right side stays within 0.9 and clear
                // of the frame.
                const double x = p.x + rng.uniform(0.08, 0.9 - w / p.width) * p.width;
                const double y = p.y + rng.uniform(0.08, 0.9 - h / p.height) * p.height;
                plan.boxes.emplace_back(x, y, w, h);
            }
        }
    } else if (layout == "marks") {
        plan.panels = grid(area, 2, 4, g * 0.04 * W, g * 0.035 * H);
        plan.marks = true;
    } else if (layout == "land_grid3x2") {
        grid_with_rules(3, 2, g * 0.025 * W, 0.05 * H, 2);
    } else if (layout == "mixed") {
        const double gap = g * 0.025 * W, y1 = area.y, h1 = 0.2 * H;
        plan.panels.emplace_back(area.x, y1, area.width, h1);
        const double y2 = y1 + h1 + gap, h2 = 0.17 * H, w2 = (area.width - gap) / 2;
        for (int c = 0; c < 2; ++c) plan.panels.emplace_back(area.x + c * (w2 + gap), y2, w2, h2);
        const double y3 = y2 + h2 + gap, h3 = 0.15 * H, w3 = (area.width - 2 * gap) / 3;
        for (int c = 0; c < 3; ++c) plan.panels.emplace_back(area.x + c * (w3 + gap), y3, w3, h3);
        // A row of unequal heights, top-aligned.
        const double y4 = y3 + h3 + gap, w4a = area.width * 0.6, w4b = area.width - w4a - gap;
        // Large gaps push this row down, so the taller panel is cut off at the area's bottom if
        // 0.22 of the sheet's height would pass it.
        plan.panels.emplace_back(area.x, y4, w4a, std::min(0.22 * H, area.y + area.height - y4));
        plan.panels.emplace_back(area.x + w4a + gap, y4, w4b, 0.14 * H);
    } else if (layout == "table_sheet" || layout == "table_even" || layout == "table_inset") {
        plan.labels.clear();
        // The plain "table_sheet" has no test of its own and falls through to Heavy.
        const TableFrames frames = layout == "table_even"    ? TableFrames::Even
                                   : layout == "table_inset" ? TableFrames::Inset
                                                             : TableFrames::Heavy;
        plan_table_sheet(plan, {0, 0, W, H}, frames, rng);
        plan.frames_from_strokes = true;
    } else if (layout == "table_pair") {
        // Two printed sheets side by side on a large scanner's glass.
        plan.labels.clear();
        // Laid by hand: the second sheet sits a little lower.
        const double gap = 0.006 * W, edge = 0.008 * H, w = (W - 3 * gap) / 2, lower = rng.uniform(0.002, 0.008) * H;
        for (int i = 0; i < 2; ++i) {
            // Both sheets are shortened by `lower`, so they are equally high and the second still
            // ends `edge` above the bottom. With H = 3000, an edge of 24 and `lower` at 15, they
            // span 24 to 2961 and 39 to 2976.
            plan.sheets.emplace_back(gap + i * (w + gap), edge + i * lower, w, H - 2 * edge - lower);
            plan_table_sheet(plan, plan.sheets.back(), TableFrames::Heavy, rng);
        }
        plan.frames_from_strokes = true;
    } else if (layout == "shared3x3" || layout == "shared2x4") {
        const bool three = layout == "shared3x3";
        shared_grid(plan, area, three ? 3 : 2, three ? 3 : 4);
        number_inside(plan, 1.2);
    } else if (layout == "narrow2x4") {
        plan.panels = grid(area, 2, 4, 0.003 * W, 0.003 * W);
        number_inside(plan, 1.2);
    } else if (layout == "digital12") {
        digital_page(plan, area, W > H, rng);
    } else if (layout == "photo_panels") {
        plan.panels = grid(area, 2, 3, g * 0.04 * W, g * 0.035 * H);
        number_panels(plan, 1.6);
        // One entry for each of the six panels, in the grid's row order; draw_sheet reads this
        // list by panel index, so the two must stay equally long.
        plan.insides = {Inside::PhotoFill, Inside::Screen, Inside::PhotoInset, Inside::Window, Inside::PhotoInset, Inside::Room};
    } else if (layout == "grid4x5") {
        plan.panels = grid(area, 4, 5, g * 0.01 * W, g * 0.012 * H);
        number_inside(plan, 1.0);
    } else if (layout == "fullpage_room") {
        plan.panels.push_back(area);
        plan.insides = {Inside::Room};
    } else if (is_western_sheet(layout)) {
        plan_western_sheet(plan, layout, area, size, g, rng);
    } else if (layout == "digital_export") {
        plan_digital_export(plan, area, size, rng);
    } else {
        // A misspelt or unplanned name stops here instead of passing for a blank sheet.
        throw std::invalid_argument("unknown layout " + layout);
    }
    return plan;
}

// A blank sheet. Filling one row and copying it down is several times
// faster than Mat's fill with a three-channel Scalar on a 12-megapixel page.
cv::Mat paper(cv::Size size, const cv::Scalar& colour) {
    cv::Mat page(size, CV_8UC3);
    page.row(0).setTo(colour);
    for (int y = 1; y < page.rows; ++y) page.row(0).copyTo(page.row(y));
    return page;
}

}  // namespace

// Layouts scale with these sizes, but many text scales and offsets in plan_layout are fixed pixels
// and would not follow a change.
cv::Size sheet_size(bool landscape) { return landscape ? cv::Size(4243, 3000) : cv::Size(3000, 4243); }

// Names that plan_layout can plan. A name added here needs a branch there, or drawing it throws.
// The list is built once and the reference stays valid until the program ends.
const std::vector<std::string>& sheet_layouts() {
    static const std::vector<std::string> names{
        "grid3x4", "grid2x3",   "grid2x4",      "cinema3",      "wide16x9",    "header",     "caption_shared",
        "gutter_tight", "fullpage", "small20", "blank", "inset", "marks", "pencil2x3", "ink2x4", "land_grid3x2",
        "mixed", "thin_grid3x4", "faint_pencil", "thin_glare", "thin_shadow", "no_sheet",
        "table_sheet", "table_even", "table_inset", "table_pair", "shared3x3", "shared2x4", "narrow2x4",
        "digital12", "photo_panels", "grid4x5", "fullpage_room", "dialogue3", "fields_beside", "fields_below",
        "comic_rows", "bleed", "script", "digital_export"};
    return names;
}

// Groups panels into rows by how much they overlap vertically, then orders each row from left to
// right. `insides` is either empty or has one entry per panel, and is moved along with them.
void sort_into_rows(std::vector<cv::Rect2d>& panels, std::vector<Inside>& insides) {
    // Indices are sorted instead of the rectangles, so that a panel's inside can still be found by
    // its old position.
    std::vector<std::size_t> order(panels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return panels[a].y + panels[a].height / 2 < panels[b].y + panels[b].height / 2;
    });
    std::vector<std::vector<std::size_t>> rows;
    for (const std::size_t i : order) {
        const auto shares_row = [&](std::size_t j) {
            const double overlap = std::min(panels[i].br().y, panels[j].br().y) - std::max(panels[i].y, panels[j].y);
            // More than half of the lower panel's height must overlap, which tolerates unequal
            // heights and sheets laid askew. For panels 500 high with one sheet 40 lower,
            // neighbours overlap by 460 and share a row, while the next row overlaps by 40 and
            // starts a new one.
            return overlap > 0.5 * std::min(panels[i].height, panels[j].height);
        };
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& r) { return std::any_of(r.begin(), r.end(), shares_row); });
        if (row == rows.end()) rows.push_back({i});
        else row->push_back(i);
    }
    std::vector<cv::Rect2d> sorted_panels;
    std::vector<Inside> sorted_insides;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) { return panels[a].x < panels[b].x; });
        for (const std::size_t i : row) {
            sorted_panels.push_back(panels[i]);
            if (!insides.empty()) sorted_insides.push_back(insides[i]);
        }
    }
    panels = std::move(sorted_panels);
    insides = std::move(sorted_insides);
}

// Paints from the bottom layer up: paper, fills and pictures, thin rules, frames, text, then
// marks. Later layers cover earlier ones, so frames stay visible over what fills the panels.
Sheet draw_sheet(const SheetSetup& setup, cv::RNG& rng) {
    const cv::Size size = sheet_size(setup.landscape);
    Sheet sheet;
    // Drawn before planning and even for white paper, so the layout's draws do not depend on the
    // paper's colour.
    const double tint = rng.uniform(-6.0, 4.0);
    Plan plan = plan_layout(setup.layout, size, rng);
    // Must come before painting: the returned corners take this order, and so do the random draws
    // for the panels' contents.
    sort_into_rows(plan.panels, plan.insides);
    const cv::Scalar paper_colour = plan.white_paper ? cv::Scalar::all(255) : cv::Scalar(240 + tint, 244 + tint, 246 + tint);
    if (plan.sheets.empty()) {
        sheet.image = paper(size, paper_colour);
    } else {
        // The scanner's lid shows around and between the sheets; each sheet's edge casts a thin shadow.
        sheet.image = paper(size, cv::Scalar(226, 228, 228));
        for (const auto& s : plan.sheets) {
            sheet.image(cv::Rect(s)).setTo(paper_colour);
            const Corners edge = corners_of(s);
            draw_strips(sheet.image, {edge.begin(), edge.end()}, true,
                        {cv::Scalar(150, 150, 150), 3, 0.6, Hand::Printed});
        }
    }

    // Taking a part of a Mat that reaches past its edges throws, so fills are cut to the page
    // first.
    for (const auto& fill : plan.fills) sheet.image(cv::Rect(fill.area) & cv::Rect(0, 0, size.width, size.height)).setTo(fill.colour);
    for (const auto& r : plan.photos) draw_blob_photo(sheet.image, r, rng);
    // Chosen insides replace the sketches; a plan has one or the other drawn, never both.
    if (!plan.insides.empty()) {
        for (std::size_t i = 0; i < plan.panels.size(); ++i) draw_inside(sheet.image, plan.panels[i], plan.insides[i], rng);
    } else if (plan.sketches) {
        for (const auto& p : plan.panels) draw_sketch(sheet.image, p, rng);
    }
    const FrameStyle rule_style{cv::Scalar(150, 150, 150), 1.5, 1, Hand::Printed};
    for (const auto& rule : plan.rules) {
        if (setup.frame.hand == Hand::Printed) {
            draw_strips(sheet.image, {rule[0], rule[1]}, false, rule_style);
        } else {
            // With frames drawn by hand the caption rules are too, in the same colour but at 0.7
            // of the opacity, so they stay weaker than the frames.
            draw_polyline(sheet.image, hand_side(rule[0], rule[1], rng), 2, setup.frame.colour, setup.frame.opacity * 0.7,
                          setup.frame.hand == Hand::Pencil);
        }
    }
    // Printed table rules first, the frames' heavier lines over them.
    const FrameStyle table_rule{cv::Scalar(60, 60, 60), 2.2, 1, Hand::Printed};
    for (const bool frame : {false, true})
        for (const Stroke& s : plan.strokes)
            if (s.frame == frame) draw_line(sheet.image, s.a, s.b, frame ? setup.frame : table_rule, rng);
    // Boxes get the same frame style as panels but are not added to sheet.panels: they are the
    // look-alikes a finder has to tell apart.
    for (const auto& box : plan.boxes) draw_frame(sheet.image, corners_of(box), setup.frame, rng);
    for (const auto& p : plan.panels) {
        // The truth is the planned rectangle, whatever wobble or rounding the frame style adds,
        // and is recorded even where strokes draw the frames.
        sheet.panels.push_back(corners_of(p));
        if (!plan.frames_from_strokes) draw_frame(sheet.image, sheet.panels.back(), setup.frame, rng);
    }
    // A weight of 0 means one derived from the scale, with a minimum of 2: scale 2.2 gives 3, and
    // scale 1.2 would give 1 and so gets 2.
    for (const auto& label : plan.labels)
        cv::putText(sheet.image, label.text, cv::Point(label.at), label.font, label.scale, label.colour,
                    label.weight ? label.weight : std::max(2, static_cast<int>(label.scale * 1.5)), cv::LINE_AA);
    // Last, so that text, pencil and tone lie over the finished frames.
    if (plan.marks) draw_marks(sheet.image, plan.panels, rng);
    return sheet;
}

}  // namespace pageset
