#include "page_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

namespace pageset {
namespace {

constexpr int kShift = 8;  // sub-pixel bits for OpenCV's drawing calls
constexpr double kOne = 1 << kShift;

struct Label {
    std::string text;
    cv::Point2d at;  // baseline start
    double scale = 2;
};

// What a layout puts on the sheet. Boxes are framed like panels but are not
// panels (caption boxes, header cells, rectangles inside panels).
struct Plan {
    std::vector<cv::Rect2d> panels;  // reading order
    std::vector<cv::Rect2d> boxes;
    std::vector<std::array<cv::Point2d, 2>> rules;  // thin ruled lines
    std::vector<Label> labels;
    std::vector<cv::Rect2d> photos;  // pasted pictures, no frame of their own
    bool sketches = true;            // drawings inside every panel
    bool marks = false;              // text, pencil and marker tone across frames
};

cv::Point fixed(cv::Point2d p) {
    return {static_cast<int>(std::lround(p.x * kOne)), static_cast<int>(std::lround(p.y * kOne))};
}

Corners corners_of(const cv::Rect2d& r) {
    return {cv::Point2d(r.x, r.y), cv::Point2d(r.x + r.width, r.y), cv::Point2d(r.x + r.width, r.y + r.height),
            cv::Point2d(r.x, r.y + r.height)};
}

// Multiplies the page by the ink where the mask is set: overlapping marks
// darken each other as pigment does. The mask covers `box` on the page.
void apply_ink(cv::Mat& page, cv::Rect box, const cv::Mat& mask, const cv::Scalar& colour, double opacity) {
    const cv::Rect clipped = box & cv::Rect(0, 0, page.cols, page.rows);
    if (clipped.empty()) return;
    const cv::Point offset = clipped.tl() - box.tl();
    const float tone[3] = {static_cast<float>(colour[0] / 255), static_cast<float>(colour[1] / 255),
                           static_cast<float>(colour[2] / 255)};
    const float strength = static_cast<float>(opacity / 255);
    for (int y = 0; y < clipped.height; ++y) {
        const uchar* m = mask.ptr<uchar>(y + offset.y) + offset.x;
        uchar* p = page.ptr<uchar>(y + clipped.y) + 3 * clipped.x;
        for (int x = 0; x < clipped.width; ++x, p += 3) {
            if (!m[x]) continue;
            const float a = m[x] * strength;
            for (int c = 0; c < 3; ++c) p[c] = cv::saturate_cast<uchar>(p[c] * (1 - a + a * tone[c]));
        }
    }
}

// Pencil lead leaves grain: some of the paper shows through the stroke. The
// grain is a fixed tile laid over the whole sheet, so strokes that cross
// share it, and no stroke pays for fresh random numbers.
void add_grain(cv::Mat& mask, cv::Point origin) {
    static const cv::Mat tile = [] {
        cv::Mat t(256, 256, CV_8U);
        cv::RNG rng(7);
        rng.fill(t, cv::RNG::UNIFORM, 120, 256);
        return t;
    }();
    for (int y = 0; y < mask.rows; ++y) {
        uchar* m = mask.ptr<uchar>(y);
        const uchar* g = tile.ptr<uchar>((y + origin.y) & 255);
        for (int x = 0; x < mask.cols; ++x)
            if (m[x]) m[x] = static_cast<uchar>(m[x] * g[(x + origin.x) & 255] / 255);
    }
}

cv::Rect bounds_of(const std::vector<cv::Point2d>& points, double pad) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const int left = static_cast<int>(std::floor(x0 - pad)), top = static_cast<int>(std::floor(y0 - pad));
    return {left, top, static_cast<int>(std::ceil(x1 + pad)) - left + 1, static_cast<int>(std::ceil(y1 + pad)) - top + 1};
}

// A straight strip of width `thickness` centred on a..b, square ends
// reaching `thickness / 2` beyond both points, so that four of them make a
// frame with sharp corners.
void add_strip(cv::Mat& mask, cv::Point2d a, cv::Point2d b, double thickness) {
    const double half = thickness / 2;
    const cv::Point2d along = (b - a) / cv::norm(b - a);
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d a0 = a - along * half, b0 = b + along * half;
    const cv::Point strip[4] = {fixed(a0 + across * half), fixed(b0 + across * half), fixed(b0 - across * half),
                                fixed(a0 - across * half)};
    cv::fillConvexPoly(mask, strip, 4, cv::Scalar(255), cv::LINE_AA, kShift);
}

void draw_strips(cv::Mat& page, const std::vector<cv::Point2d>& points, bool closed, const FrameStyle& style) {
    const cv::Rect box = bounds_of(points, style.thickness / 2 + 3);
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    const cv::Point2d origin(box.x, box.y);
    const std::size_t n = points.size(), sides = closed ? n : n - 1;
    for (std::size_t i = 0; i < sides; ++i) add_strip(mask, points[i] - origin, points[(i + 1) % n] - origin, style.thickness);
    apply_ink(page, box, mask, style.colour, style.opacity);
}

// One side of a hand-drawn frame: wavy around the intended straight line,
// starting and ending a little before or beyond the corners.
std::vector<cv::Point2d> hand_side(cv::Point2d a, cv::Point2d b, cv::RNG& rng) {
    const double length = cv::norm(b - a);
    const cv::Point2d along = (b - a) / length, across(-along.y, along.x);
    const double start = -rng.uniform(-6.0, 16.0), end = length + rng.uniform(-6.0, 16.0);
    const double amp1 = rng.uniform(0.6, 2.0), wave1 = rng.uniform(500.0, 1400.0), phase1 = rng.uniform(0.0, CV_2PI);
    const double amp2 = rng.uniform(0.2, 0.8), wave2 = rng.uniform(120.0, 350.0), phase2 = rng.uniform(0.0, CV_2PI);
    std::vector<cv::Point2d> points;
    const int steps = std::max(4, static_cast<int>((end - start) / 20));
    for (int i = 0; i <= steps; ++i) {
        const double s = start + (end - start) * i / steps;
        const double off = amp1 * std::sin(CV_2PI * s / wave1 + phase1) + amp2 * std::sin(CV_2PI * s / wave2 + phase2) +
                           rng.gaussian(0.15);
        points.push_back(a + along * s + across * off);
    }
    return points;
}

void draw_polyline(cv::Mat& page, const std::vector<cv::Point2d>& points, double thickness, const cv::Scalar& colour,
                   double opacity, bool pencil) {
    const cv::Rect box = bounds_of(points, thickness + 3);
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> fixed_points;
    for (const auto& p : points) fixed_points.push_back(fixed(p - cv::Point2d(box.x, box.y)));
    cv::polylines(mask, fixed_points, false, cv::Scalar(255), std::max(1, static_cast<int>(std::lround(thickness))),
                  cv::LINE_AA, kShift);
    if (pencil) add_grain(mask, box.tl());
    apply_ink(page, box, mask, colour, opacity);
}

void draw_frame(cv::Mat& page, const Corners& c, const FrameStyle& style, cv::RNG& rng) {
    if (style.hand == Hand::Printed) {
        draw_strips(page, {c.begin(), c.end()}, true, style);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const auto side = hand_side(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % 4)], rng);
        draw_polyline(page, side, style.thickness, style.colour, style.opacity, style.hand == Hand::Pencil);
    }
}

// A random walk of pencil inside `area`: a figure, a tree, a cloud.
std::vector<cv::Point2d> scribble(const cv::Rect2d& area, cv::RNG& rng, int steps, double step) {
    std::vector<cv::Point2d> points{{rng.uniform(area.x, area.x + area.width), rng.uniform(area.y, area.y + area.height)}};
    double heading = rng.uniform(0.0, CV_2PI);
    for (int i = 0; i < steps; ++i) {
        heading += rng.gaussian(0.5);
        cv::Point2d next = points.back() + cv::Point2d(std::cos(heading), std::sin(heading)) * step;
        next.x = std::clamp(next.x, area.x, area.x + area.width);
        next.y = std::clamp(next.y, area.y, area.y + area.height);
        points.push_back(next);
    }
    return points;
}

void draw_sketch(cv::Mat& page, const cv::Rect2d& panel, cv::RNG& rng) {
    const double inset = 0.07 * std::min(panel.width, panel.height);
    const cv::Rect2d inner(panel.x + inset, panel.y + inset, panel.width - 2 * inset, panel.height - 2 * inset);
    const cv::Scalar lead(95, 95, 100);
    const double horizon = inner.y + inner.height * rng.uniform(0.4, 0.75);
    draw_polyline(page, {{inner.x + rng.uniform(0.0, 0.2) * inner.width, horizon},
                         {inner.x + rng.uniform(0.8, 1.0) * inner.width, horizon + rng.uniform(-0.05, 0.05) * inner.height}},
                  2, lead, 0.6, true);
    const int figures = rng.uniform(2, 5);
    for (int i = 0; i < figures; ++i) {
        const int steps = rng.uniform(15, 40);
        const std::vector<cv::Point2d> figure = scribble(inner, rng, steps, std::max(6.0, inner.width / 40));
        const int width = rng.uniform(2, 4);
        draw_polyline(page, figure, width, lead, rng.uniform(0.5, 0.85), true);
    }
}

// A pasted picture: soft colour blobs with a hard edge of its own.
void draw_photo(cv::Mat& page, const cv::Rect2d& r, cv::RNG& rng) {
    const cv::Rect box(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
    cv::Mat small(std::max(2, box.height / 40), std::max(2, box.width / 40), CV_8UC3);
    rng.fill(small, cv::RNG::UNIFORM, 40, 220);
    cv::Mat picture;
    cv::resize(small, picture, box.size(), 0, 0, cv::INTER_CUBIC);
    picture.copyTo(page(box & cv::Rect(0, 0, page.cols, page.rows)));
}

// Marks that touch or cross frames: the finder must not lose a frame to them.
void draw_marks(cv::Mat& page, const std::vector<cv::Rect2d>& panels, cv::RNG& rng) {
    static const char* words[] = {"PAN LEFT", "CUT TO:", "ZOOM", "SFX: CRASH", "EXT. ROOF", "HOLD 2s", "TRUCK IN"};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const cv::Rect2d& p = panels[i];
        // Text straddling the bottom or right side.
        const bool bottom = rng.uniform(0, 2) == 0;
        const cv::Point2d at = bottom ? cv::Point2d(p.x + rng.uniform(0.1, 0.6) * p.width, p.y + p.height + 15)
                                      : cv::Point2d(p.x + p.width - 120, p.y + rng.uniform(0.2, 0.8) * p.height);
        cv::putText(page, words[rng.uniform(0, 7)], cv::Point(at), cv::FONT_HERSHEY_SIMPLEX, 1.6, cv::Scalar(40, 40, 40), 3,
                    cv::LINE_AA);
        // A pencil stroke from inside the panel out across its frame.
        const cv::Point2d inside{p.x + rng.uniform(0.6, 0.9) * p.width, p.y + rng.uniform(0.1, 0.9) * p.height};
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
        for (auto& q : blob) q -= box.tl();
        cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{blob}, cv::Scalar(255), cv::LINE_AA);
        apply_ink(page, box, mask, cv::Scalar(120, 120, 125), 0.35);
    }
}

// cols x rows panels filling `area`, each with `caption` of space below it.
std::vector<cv::Rect2d> grid(const cv::Rect2d& area, int cols, int rows, double gap_x, double gap_y, double caption = 0) {
    const double w = (area.width - (cols - 1) * gap_x) / cols;
    const double h = (area.height - (rows - 1) * gap_y - rows * caption) / rows;
    std::vector<cv::Rect2d> panels;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) panels.emplace_back(area.x + c * (w + gap_x), area.y + r * (h + caption + gap_y), w, h);
    return panels;
}

void rules_under(Plan& plan, const cv::Rect2d& p, double caption, int count) {
    for (int k = 1; k <= count; ++k) {
        const double y = p.y + p.height + caption * k / (count + 1);
        plan.rules.push_back({cv::Point2d(p.x, y), cv::Point2d(p.x + p.width, y)});
    }
}

void number_panels(Plan& plan, double scale) {
    for (std::size_t i = 0; i < plan.panels.size(); ++i) {
        const cv::Rect2d& p = plan.panels[i];
        plan.labels.push_back({std::to_string(i + 1), {p.x + 4, p.y - 14}, scale});
    }
}

Plan plan_layout(const std::string& layout, cv::Size size, cv::RNG& rng) {
    const double W = size.width, H = size.height;
    // Templates differ in their margins and gutters; so do these pages.
    const double m = rng.uniform(0.045, 0.075) * std::min(W, H);
    const double top = rng.uniform(0.065, 0.09) * H;
    const double g = rng.uniform(0.7, 1.3);  // gutter scale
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
        plan.labels = {{"TITLE", {block.x + 20, block.y + 60}, 1.4},
                       {"THE LONG WALK", {block.x + 40, block.y + block.height * 0.7}, 3.0},
                       {"SCENE 12", {block.x + title + 20, block.y + half * 0.65}, 1.8},
                       {"SHOT 3", {block.x + title + rest / 2 + 20, block.y + half * 0.65}, 1.8},
                       {"PAGE 2/9", {block.x + title + 20, block.y + half * 1.65}, 1.8},
                       {"ARTIST: K.M.", {block.x + title + rest / 2 + 20, block.y + half * 1.65}, 1.8}};
        const double below = block.y + block.height + 0.04 * H;
        plan.panels = grid({m, below, W - 2 * m, H - below - m}, 2, 3, g * 0.04 * W, g * 0.02 * H, 0.04 * H);
        for (const auto& p : plan.panels) rules_under(plan, p, 0.04 * H, 2);
    } else if (layout == "caption_shared") {
        const double box = 0.06 * H;
        plan.panels = grid(area, 2, 3, g * 0.04 * W, g * 0.03 * H, box);
        for (const auto& p : plan.panels) {
            plan.boxes.emplace_back(p.x, p.y + p.height, p.width, box);  // shares the panel's bottom line
            plan.labels.push_back({"ACTION:", {p.x + 20, p.y + p.height + box * 0.45}, 1.4});
        }
    } else if (layout == "gutter_tight") {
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
        plan.panels.emplace_back(area.x, y4, w4a, std::min(0.22 * H, area.y + area.height - y4));
        plan.panels.emplace_back(area.x + w4a + gap, y4, w4b, 0.14 * H);
    } else {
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

cv::Size sheet_size(bool landscape) { return landscape ? cv::Size(4243, 3000) : cv::Size(3000, 4243); }

const std::vector<std::string>& sheet_layouts() {
    static const std::vector<std::string> names{
        "grid3x4", "grid2x3",   "grid2x4",      "cinema3",      "wide16x9",    "header",     "caption_shared",
        "gutter_tight", "fullpage", "small20", "blank", "inset", "marks", "pencil2x3", "ink2x4", "land_grid3x2",
        "mixed", "thin_grid3x4", "faint_pencil", "thin_glare", "thin_shadow", "no_sheet"};
    return names;
}

Sheet draw_sheet(const SheetSetup& setup, cv::RNG& rng) {
    const cv::Size size = sheet_size(setup.landscape);
    Sheet sheet;
    const double tint = rng.uniform(-6.0, 4.0);
    sheet.image = paper(size, cv::Scalar(240 + tint, 244 + tint, 246 + tint));
    const Plan plan = plan_layout(setup.layout, size, rng);

    for (const auto& r : plan.photos) draw_photo(sheet.image, r, rng);
    if (plan.sketches)
        for (const auto& p : plan.panels) draw_sketch(sheet.image, p, rng);
    const FrameStyle rule_style{cv::Scalar(150, 150, 150), 1.5, 1, Hand::Printed};
    for (const auto& rule : plan.rules) {
        if (setup.frame.hand == Hand::Printed) {
            draw_strips(sheet.image, {rule[0], rule[1]}, false, rule_style);
        } else {
            draw_polyline(sheet.image, hand_side(rule[0], rule[1], rng), 2, setup.frame.colour, setup.frame.opacity * 0.7,
                          setup.frame.hand == Hand::Pencil);
        }
    }
    for (const auto& box : plan.boxes) draw_frame(sheet.image, corners_of(box), setup.frame, rng);
    for (const auto& p : plan.panels) {
        sheet.panels.push_back(corners_of(p));
        draw_frame(sheet.image, sheet.panels.back(), setup.frame, rng);
    }
    for (const auto& label : plan.labels)
        cv::putText(sheet.image, label.text, cv::Point(label.at), cv::FONT_HERSHEY_SIMPLEX, label.scale, cv::Scalar(45, 45, 45),
                    std::max(2, static_cast<int>(label.scale * 1.5)), cv::LINE_AA);
    if (plan.marks) draw_marks(sheet.image, plan.panels, rng);
    return sheet;
}

}  // namespace pageset
