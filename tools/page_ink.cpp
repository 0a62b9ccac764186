/*
 * Draws lines and frames onto a page by building an 8-bit coverage mask for the stroke's
 * surroundings and multiplying the page by the ink through it. Pieces of a stroke that share a
 * mask darken the paper once where they overlap, while separate strokes darken each other.
 * draw_frame() settles the outline first and then the hand; draw_line() chooses by hand alone. The
 * hand-drawn paths are lists of points made by one function and inked by another, and their wobble
 * comes from the caller's generator.
 */
#include "page_ink.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace pageset {
namespace {

constexpr int kShift = 8;  // sub-pixel bits for OpenCV's drawing calls
constexpr double kOne = 1 << kShift;

// Rounds to 1/256 of a pixel: 10.5 becomes 2688. The result must go to a drawing call that is
// given kShift, or it would be read as whole pixels.
cv::Point fixed(cv::Point2d p) {
    return {static_cast<int>(std::lround(p.x * kOne)), static_cast<int>(std::lround(p.y * kOne))};
}

// Pencil lead leaves grain: some of the paper shows through the stroke. The
// grain is a fixed tile laid over the whole sheet, so strokes that cross
// share it, and no stroke pays for fresh random numbers.
void add_grain(cv::Mat& mask, cv::Point origin) {
    // Built on first use from a generator of its own, so it takes nothing from the page's random
    // sequence and is the same for every page in a run.
    static const cv::Mat tile = [] {
        cv::Mat t(256, 256, CV_8U);
        cv::RNG rng(7);
        rng.fill(t, cv::RNG::UNIFORM, 120, 256);
        return t;
    }();
    for (int y = 0; y < mask.rows; ++y) {
        uchar* m = mask.ptr<uchar>(y);
        // The mask's place on the page picks the tile row, which ties the grain to the paper. The
        // & 255 also wraps negative positions, as -1 gives 255, for boxes that begin above or left
        // of the page.
        const uchar* g = tile.ptr<uchar>((y + origin.y) & 255);
        for (int x = 0; x < mask.cols; ++x)
            if (m[x]) m[x] = static_cast<uchar>(m[x] * g[(x + origin.x) & 255] / 255);
    }
}

// The two points must differ, since their distance is a divisor. With thickness 4, a stroke from
// (10, 10) to (50, 10) fills x 8..52 and y 8..12; these extra ends close a frame's corners.
void add_strip(cv::Mat& mask, cv::Point2d a, cv::Point2d b, double thickness) {
    const double half = thickness / 2;
    const cv::Point2d along = (b - a) / cv::norm(b - a);
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d a0 = a - along * half, b0 = b + along * half;
    const cv::Point strip[4] = {fixed(a0 + across * half), fixed(b0 + across * half), fixed(b0 - across * half),
                                fixed(a0 - across * half)};
    cv::fillConvexPoly(mask, strip, 4, cv::Scalar(255), cv::LINE_AA, kShift);
}

// The pixels whose centres lie in the strip a..b of the given width, square
// ends included; a and b share x or y.
void fill_pixels(cv::Mat& page, cv::Point2d a, cv::Point2d b, const FrameStyle& style) {
    // Rounding inwards keeps whole pixels: a line of thickness 3 at y = 10 spans 8.5..11.5 and
    // fills rows 9, 10 and 11.
    const double half = style.thickness / 2;
    const int x0 = static_cast<int>(std::ceil(std::min(a.x, b.x) - half));
    const int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) + half));
    const int y0 = static_cast<int>(std::ceil(std::min(a.y, b.y) - half));
    const int y1 = static_cast<int>(std::floor(std::max(a.y, b.y) + half));
    const cv::Rect box = cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1) & cv::Rect(0, 0, page.cols, page.rows);
    if (!box.empty()) apply_ink(page, box, cv::Mat(box.size(), CV_8U, cv::Scalar(255)), style.colour, style.opacity);
}

// The frame's sides on their lines, each corner turned on a quarter circle
// that touches both sides; closed (the first point repeated at the end).
std::vector<cv::Point2d> rounded_outline(const Corners& c, cv::RNG& rng) {
    // Expects an upright frame with corners in the order of corners_of(), because the `inward`
    // steps run along the page's axes.
    const double w = cv::norm(c[1] - c[0]), h = cv::norm(c[3] - c[0]);
    // The radius is held to a tenth of the shorter side, so small frames keep straight sides: 800
    // x 450 allows at most 45.
    const double r = std::min(0.1 * std::min(w, h), rng.uniform(24.0, 60.0));
    const cv::Point2d inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    std::vector<cv::Point2d> points;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d centre = c[static_cast<std::size_t>(i)] + inward[i] * r;
        for (int step = 0; step <= 24; ++step) {
            // Each arc covers a quarter turn, the first from the left side to the top. The next
            // arc starts on the same side where this one ends, so joining the points in order
            // draws the straight sides as well.
            const double angle = CV_PI * (1 + 0.5 * i + 0.5 * step / 24);
            points.push_back(centre + cv::Point2d(std::cos(angle), std::sin(angle)) * r);
        }
    }
    // draw_polyline() draws open lines, so the repeated point is what closes the outline.
    points.push_back(points.front());
    return points;
}

// A side drawn by hand along a ruler: it overshoots or stops short at the
// ends, and trembles in short waves about the ruler's edge, never bowing away
// from it.
std::vector<cv::Point2d> ruler_side(cv::Point2d a, cv::Point2d b, cv::RNG& rng) {
    const double length = cv::norm(b - a);
    const cv::Point2d along = (b - a) / length, across(-along.y, along.x);
    // `start` runs from -16 to 6: a negative value begins before `a`, a positive one stops short
    // of it.
    const double start = -rng.uniform(-6.0, 16.0), end = length + rng.uniform(-6.0, 16.0);
    const double amp = rng.uniform(0.4, 1.0), wave = rng.uniform(70.0, 220.0), phase = rng.uniform(0.0, CV_2PI);
    std::vector<cv::Point2d> points;
    // A point about every 12 pixels gives the shortest wave of 70 nearly six points, enough to
    // look smooth. Very short sides still get four steps.
    const int steps = std::max(4, static_cast<int>((end - start) / 12));
    for (int i = 0; i <= steps; ++i) {
        const double s = start + (end - start) * i / steps;
        points.push_back(a + along * s + across * (amp * std::sin(CV_2PI * s / wave + phase) + rng.gaussian(0.15)));
    }
    return points;
}

// A pen line whose width swells and thins along its length, always centred
// on the points.
void draw_uneven(cv::Mat& page, const std::vector<cv::Point2d>& points, const FrameStyle& style, cv::RNG& rng) {
    const cv::Rect box = bounds_of(points, 1.5 * style.thickness + 3);
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    const cv::Point2d origin(box.x, box.y);
    const double phase = rng.uniform(0.0, CV_2PI), wave = rng.uniform(2.5, 6.0), swing = rng.uniform(0.25, 0.45);
    // Written as i + 1 < size because the size is unsigned and subtracting from zero would wrap.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The width follows the segment's number, one swell taking about 16 to 38 segments. A
        // thickness of 3 at the widest swing varies between 1.65 and 4.35 before the jitter and
        // the rounding to whole pixels.
        const double width = style.thickness * (1 + swing * std::sin(phase + i / wave)) + rng.uniform(-0.3, 0.3);
        cv::line(mask, fixed(points[i] - origin), fixed(points[i + 1] - origin), cv::Scalar(255),
                 std::max(1, static_cast<int>(std::lround(width))), cv::LINE_AA, kShift);
    }
    apply_ink(page, box, mask, style.colour, style.opacity);
}

}  // namespace

// Clockwise from the top left. Frame drawing relies on this order: neighbours in the list share a
// side, and the inner line of a double frame is offset by corner number.
Corners corners_of(const cv::Rect2d& r) {
    return {cv::Point2d(r.x, r.y), cv::Point2d(r.x + r.width, r.y), cv::Point2d(r.x + r.width, r.y + r.height),
            cv::Point2d(r.x, r.y + r.height)};
}

void apply_ink(cv::Mat& page, cv::Rect box, const cv::Mat& mask, const cv::Scalar& colour, double opacity) {
    const cv::Rect clipped = box & cv::Rect(0, 0, page.cols, page.rows);
    if (clipped.empty()) return;
    // Where the visible part starts inside the mask: a box at x = -5 is clipped to 0 and read from
    // mask column 5. Without it, strokes over the page's edge would shift.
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
            // Full cover multiplies by the ink's tone and partial cover by a blend towards 1.
            // White under ink of 25 becomes 25 at full cover and 140 at half; a second full pass
            // takes 25 down to 2.
            for (int c = 0; c < 3; ++c) p[c] = cv::saturate_cast<uchar>(p[c] * (1 - a + a * tone[c]));
        }
    }
}

// Needs at least one point, as the starting extremes would otherwise give a negative size. Both
// end pixels count, hence the + 1: x from 10.2 to 20.7 without padding gives 10..21, a width of
// 12.
cv::Rect bounds_of(const std::vector<cv::Point2d>& points, double pad) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const int left = static_cast<int>(std::floor(x0 - pad)), top = static_cast<int>(std::floor(y0 - pad));
    return {left, top, static_cast<int>(std::ceil(x1 + pad)) - left + 1, static_cast<int>(std::ceil(y1 + pad)) - top + 1};
}

void draw_strips(cv::Mat& page, const std::vector<cv::Point2d>& points, bool closed, const FrameStyle& style) {
    const cv::Rect box = bounds_of(points, style.thickness / 2 + 3);
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    const cv::Point2d origin(box.x, box.y);
    const std::size_t n = points.size(), sides = closed ? n : n - 1;
    // The strips share one mask, so the corner squares where two sides overlap are inked once. The
    // modulo leads the last side of a closed outline back to the first point.
    for (std::size_t i = 0; i < sides; ++i) add_strip(mask, points[i] - origin, points[(i + 1) % n] - origin, style.thickness);
    apply_ink(page, box, mask, style.colour, style.opacity);
}

std::vector<cv::Point2d> hand_side(cv::Point2d a, cv::Point2d b, cv::RNG& rng) {
    const double length = cv::norm(b - a);
    const cv::Point2d along = (b - a) / length, across(-along.y, along.x);
    const double start = -rng.uniform(-6.0, 16.0), end = length + rng.uniform(-6.0, 16.0);
    // A slow bow and a quicker tremble are added together, at most 2.8 pixels off the line before
    // the small random jitter.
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
    // Grain thins the mask before it is inked, and the box's corner lines it up with the page.
    if (pencil) add_grain(mask, box.tl());
    apply_ink(page, box, mask, colour, opacity);
}

// For a thickness of 3 the centre lines are 11 apart, which leaves 8 pixels of paper between the
// strokes.
double double_line_gap(const FrameStyle& style) { return 2 * style.thickness + 5; }

void draw_frame(cv::Mat& page, const Corners& c, const FrameStyle& style, cv::RNG& rng) {
    // The copy set to Single ends the recursion after one level and keeps the hand, so both lines
    // are drawn the same way. For hand-drawn styles each gets its own wobble.
    if (style.outline == Outline::Double) {
        FrameStyle single = style;
        single.outline = Outline::Single;
        draw_frame(page, c, single, rng);
        const double g = double_line_gap(style);
        draw_frame(page, {c[0] + cv::Point2d(g, g), c[1] + cv::Point2d(-g, g), c[2] + cv::Point2d(-g, -g), c[3] + cv::Point2d(g, -g)},
                   single, rng);
        return;
    }
    // Tested before the hand, so a rounded frame is a smooth polyline in every style; of the
    // hands, only Pencil still shows, through its grain.
    if (style.outline == Outline::Rounded) {
        draw_polyline(page, rounded_outline(c, rng), style.thickness, style.colour, style.opacity, style.hand == Hand::Pencil);
        return;
    }
    if (style.hand == Hand::Pixel) {
        for (std::size_t i = 0; i < 4; ++i) fill_pixels(page, c[i], c[(i + 1) % 4], style);
        return;
    }
    if (style.hand == Hand::Printed) {
        draw_strips(page, {c.begin(), c.end()}, true, style);
        return;
    }
    for (int i = 0; i < 4; ++i) draw_line(page, c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>((i + 1) % 4)], style, rng);
}

void draw_line(cv::Mat& page, cv::Point2d a, cv::Point2d b, const FrameStyle& style, cv::RNG& rng) {
    if (style.hand == Hand::Pixel) {
        fill_pixels(page, a, b, style);
        return;
    }
    if (style.hand == Hand::Printed) {
        draw_strips(page, {a, b}, false, style);
        return;
    }
    if (style.hand == Hand::Ruled) {
        draw_uneven(page, ruler_side(a, b, rng), style, rng);
        return;
    }
    if (style.hand == Hand::Marker) {
        draw_polyline(page, ruler_side(a, b, rng), style.thickness, style.colour, style.opacity, false);
        return;
    }
    // Pencil and Ink both arrive here and share the same wavy path; they differ in the grain and
    // in the style's colour and opacity.
    draw_polyline(page, hand_side(a, b, rng), style.thickness, style.colour, style.opacity, style.hand == Hand::Pencil);
}

}  // namespace pageset
