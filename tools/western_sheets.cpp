/*
 * Plans storyboard and script sheets by filling a Plan with panels, boxes, ruled lines and text
 * labels; nothing is drawn here. plan_western_sheet picks one helper by layout name, and that
 * helper sizes everything from the area rectangle and random draws. The draws come from the
 * caller's generator in a fixed sequence, so adding, removing or reordering one changes every
 * later value for the same seed. Panels are appended to whatever the plan holds, while the bleed
 * and script layouts first drop the labels already there.
 */
#include "western_sheets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pageset {
namespace {

const cv::Scalar kPrint(40, 40, 40);

// Three panels down the page, each with lines under it to write the
// dialogue on.
void dialogue_lines(Plan& plan, const cv::Rect2d& area, double H, double gutter, cv::RNG& rng) {
    // The upper bound of an integer draw is excluded, so this indexes 0 to 2 and the next line
    // gives 3 or 4 writing lines.
    const double aspect = std::vector<double>{16.0 / 9, 1.85, 2.0}[static_cast<std::size_t>(rng.uniform(0, 3))];
    const int lines = rng.uniform(3, 5);
    const double spacing = 0.021 * H, under = (lines + 1) * spacing, gap = gutter * 0.015 * H;
    // Height is the tighter of two limits: a third of what is left after two gaps and three
    // writing strips, or the height at which the panel spans the full width. Width follows from
    // it, so the aspect ratio holds either way.
    const double h = std::min((area.height - 2 * gap - 3 * under) / 3, area.width / aspect), w = h * aspect;
    const double x = area.x + (area.width - w) / 2;
    for (int i = 0; i < 3; ++i) {
        const cv::Rect2d p(x, area.y + i * (h + under + gap), w, h);
        plan.panels.push_back(p);
        plan.labels.push_back({std::to_string(i + 1), {area.x, p.y + 60}, 2.2});
        for (int k = 1; k <= lines; ++k) {
            // The strip is lines + 1 spacings deep and the last rule sits at lines + 0.3, which
            // leaves 0.7 of a spacing free. The first rule, at 1.3, leaves room for the DIALOGUE
            // caption at 0.9.
            const double y = p.y + h + spacing * (k + 0.3);
            plan.rules.push_back({cv::Point2d(p.x, y), cv::Point2d(p.x + w, y)});
        }
        plan.labels.push_back({"DIALOGUE", {p.x, p.y + h + spacing * 0.9}, 1.0, cv::FONT_HERSHEY_SIMPLEX, kPrint});
    }
}

// The text offset grows with the scale: at 1.2 the name starts 19.2 right of and 48 below the
// box's corner.
void field_box(Plan& plan, const cv::Rect2d& box, const char* name, double scale) {
    plan.boxes.push_back(box);
    plan.labels.push_back({name, {box.x + 16 * scale, box.y + 40 * scale}, scale, cv::FONT_HERSHEY_SIMPLEX, kPrint});
}

// 16:9 panels down the left, the shot's fields stacked beside each.
void fields_beside(Plan& plan, const cv::Rect2d& area, double gutter, cv::RNG& rng) {
    const double gap = gutter * 0.025 * area.width, w = area.width * rng.uniform(0.52, 0.6), h = w * 9 / 16;
    // n rows need only n - 1 gaps, hence the extra gap in the dividend. With a 1000 by 1500 area,
    // gutter 1 and w = 560, gap is 25 and h is 315, so 1525 / 340 gives 4 rows. At least one row
    // is planned even if it does not fit.
    const int rows = std::max(1, static_cast<int>((area.height + gap) / (h + gap)));
    // Spreads the spare height between rows so the last panel ends at the area's bottom; in the
    // example above the step is 1185 / 3 = 395. A single row would divide by zero, so it gets 0.
    const double step = rows > 1 ? (area.height - h) / (rows - 1) : 0;
    const double bx = area.x + w + gap, bw = area.x + area.width - bx, small = 0.008 * area.width;
    // shot, two rests and two small gaps add up to h, so the stack of boxes ends level with the
    // panel.
    const double shot = 0.22 * (h - 2 * small), rest = (h - 2 * small - shot) / 2;
    for (int r = 0; r < rows; ++r) {
        const double y = area.y + r * step;
        plan.panels.emplace_back(area.x, y, w, h);
        field_box(plan, {bx, y, bw, shot}, "SHOT", 1.2);
        field_box(plan, {bx, y + shot + small, bw, rest}, "ACTION", 1.2);
        field_box(plan, {bx, y + shot + rest + 2 * small, bw, rest}, "DIALOGUE", 1.2);
        plan.labels.push_back({std::to_string(r + 1) + "A", {bx + bw * 0.4, y + shot * 0.7}, 1.8});
    }
}

// Rows of 16:9 panels, each over a row of field boxes; ACTION and DIALOGUE
// come close to a panel's shape.
void fields_below(Plan& plan, const cv::Rect2d& area, double gutter, bool landscape, cv::RNG& rng) {
    const int cols = landscape ? 3 : 2;
    const double gap_x = gutter * 0.02 * area.width, w = (area.width - (cols - 1) * gap_x) / cols, h = w * 9 / 16;
    const double under = 0.012 * area.height, bh = rng.uniform(0.45, 0.6) * h, gap_y = gutter * 0.03 * area.height;
    // One row is panel, under, boxes and gap_y. Unlike fields_beside, spare height stays empty at
    // the bottom.
    const int rows = std::max(1, static_cast<int>((area.height + gap_y) / (h + under + bh + gap_y)));
    // In a 1000 wide area with two columns and gutter 1, w is 490 and rest about 186; boxes at
    // half the panel's height are about 138 high, a ratio near 1.35.
    const double small = 0.006 * area.width, shot = 0.22 * (w - 2 * small), rest = (w - 2 * small - shot) / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const cv::Rect2d p(area.x + c * (w + gap_x), area.y + r * (h + under + bh + gap_y), w, h);
            plan.panels.push_back(p);
            const double y = p.y + h + under;
            field_box(plan, {p.x, y, shot, bh}, "SHOT", 1.1);
            field_box(plan, {p.x + shot + small, y, rest, bh}, "ACTION", 1.1);
            field_box(plan, {p.x + shot + rest + 2 * small, y, rest, bh}, "DIALOGUE", 1.1);
        }
}

// Comic rows: one to three panels a row, of unequal widths, rows of unequal
// heights; now and then a panel shorter than its row.
void comic_rows(Plan& plan, const cv::Rect2d& area, double gutter, cv::RNG& rng) {
    const int rows = rng.uniform(3, 6);
    const double gap = gutter * 0.02 * area.width;
    std::vector<double> heights(static_cast<std::size_t>(rows));
    for (double& h : heights) h = rng.uniform(0.7, 1.4);
    double total = 0;
    for (const double h : heights) total += h;
    double y = area.y;
    for (const double share : heights) {
        // Weights become heights after the gaps are taken out, so rows and gaps fill the area
        // exactly. Weights 1.0, 1.0 and 1.2 in a height of 1000 with gaps of 20 give 300, 300 and
        // 360.
        const double row_h = (area.height - (rows - 1) * gap) * share / total;
        const int count = rng.uniform(1, 4);
        std::vector<double> widths(static_cast<std::size_t>(count));
        double sum = 0;
        for (double& w : widths) sum += (w = rng.uniform(0.6, 1.5));
        double x = area.x;
        for (int i = 0; i < count; ++i) {
            const double w = (area.width - (count - 1) * gap) * widths[static_cast<std::size_t>(i)] / sum;
            // Only the last panel of a row with several can be short, and the chance is drawn only
            // for that one. It keeps the row's top edge, and y still advances by the full row
            // height.
            const bool shorter = count > 1 && i == count - 1 && rng.uniform(0.0, 1.0) < 0.35;
            plan.panels.emplace_back(x, y, w, shorter ? row_h * rng.uniform(0.6, 0.8) : row_h);
            x += w + gap;
        }
        y += row_h + gap;
    }
}

// A page of the shooting script: scene headings, action, names and lines.
void script_page(Plan& plan, const cv::Rect2d& area, double H, cv::RNG& rng) {
    static const char* const action[] = {"The bus pulls in. Rain on the glass, the wipers",
                                         "beating. KEN (40s) waits under the shelter,",
                                         "collar up, a bag at his feet.",
                                         "AYA (20s) runs down the street, waving.",
                                         "The doors hiss open. Nobody gets off."};
    static const char* const lines[][2] = {{"KEN", "Late again."}, {"AYA", "Sorry... is this the last one?"},
                                           {"DRIVER (O.S.)", "Last stop! Everybody off."}, {"KEN", "Not yet."}};
    const int font = cv::FONT_HERSHEY_COMPLEX_SMALL;
    const double scale = 2.4, line = 0.016 * H;
    double y = area.y + line;
    // Writes at the current y, then moves down one line; y is captured by reference, so the bare y
    // += line steps below leave blank lines.
    const auto put = [&](const std::string& text, double indent) {
        plan.labels.push_back({text, {area.x + indent * area.width, y}, scale, font, cv::Scalar(20, 20, 20), 2});
        y += line;
    };
    plan.labels.push_back({std::to_string(rng.uniform(2, 90)) + ".", {area.x + area.width * 0.92, area.y - line}, scale, font,
                           cv::Scalar(20, 20, 20), 2});
    int scene = rng.uniform(4, 40);
    // A scene starts only with more than 8 lines left, since heading, action and blanks take up to
    // 6. Each pass moves y down, so the loop ends.
    while (y < area.y + area.height - 8 * line) {
        put(std::to_string(scene++) + "  EXT. BUS STOP - NIGHT", 0);
        y += line;
        const int first = rng.uniform(0, 5), count = rng.uniform(2, 4);
        // The remainder wraps past the last sentence: first = 4 with count = 3 gives 4, 0, 1.
        for (int i = 0; i < count; ++i) put(action[(first + i) % 5], 0);
        y += line;
        const int turns = rng.uniform(1, 4), who = rng.uniform(0, 4);
        // A turn takes three lines: name, speech and a blank. Near the bottom a scene may
        // therefore end early or have no dialogue at all.
        for (int t = 0; t < turns && y < area.y + area.height - 3 * line; ++t) {
            put(lines[(who + t) % 4][0], 0.38);
            put(lines[(who + t) % 4][1], 0.2);
            y += line;
        }
    }
}

}  // namespace

bool is_western_sheet(const std::string& layout) {
    // Keep these names in step with the branches of plan_western_sheet; a name listed only here
    // would pass this test and then throw there.
    static const char* const names[] = {"dialogue3", "fields_beside", "fields_below", "comic_rows", "bleed", "script"};
    return std::find(std::begin(names), std::end(names), layout) != std::end(names);
}

void plan_western_sheet(Plan& plan, const std::string& layout, const cv::Rect2d& area, cv::Size size, double gutter,
                        cv::RNG& rng) {
    const double W = size.width, H = size.height;
    if (layout == "dialogue3") {
        dialogue_lines(plan, area, H, gutter, rng);
    } else if (layout == "fields_beside") {
        fields_beside(plan, area, gutter, rng);
    } else if (layout == "fields_below") {
        // A square sheet counts as portrait and gets two columns.
        fields_below(plan, area, gutter, W > H, rng);
    } else if (layout == "comic_rows") {
        comic_rows(plan, area, gutter, rng);
    } else if (layout == "bleed") {
        // A printer leaves a few millimetres unprinted, a little more on some edges.
        plan.labels.clear();
        // These margins are measured from the sheet's own edges; area is ignored, so the panel
        // also covers the header's place.
        const double left = rng.uniform(45.0, 70.0), right = rng.uniform(45.0, 70.0);
        const double top = rng.uniform(45.0, 80.0), bottom = rng.uniform(55.0, 90.0);
        plan.panels.emplace_back(left, top, W - left - right, H - top - bottom);
        plan.insides = {Inside::Room};
    } else if (layout == "script") {
        plan.labels.clear();
        script_page(plan, area, H, rng);
    } else {
        // Thrown before anything in the plan has changed.
        throw std::invalid_argument("unknown layout " + layout);
    }
}

}  // namespace pageset
