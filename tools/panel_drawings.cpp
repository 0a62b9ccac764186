/*
 * Paints made-up artwork into one panel of a page: pencil sketches, ruled interiors, synthetic
 * photographs or clean digital shots. draw_inside picks the kind and hands the page, the panel
 * rectangle and the random generator to one drawing routine, which changes the page's pixels in
 * place. The pencil scenes go through ruled and scribble to draw_polyline, while the photo and
 * digital scenes work on a whole-pixel box from pixels_of. The generator is shared by reference,
 * and each draw moves it on, so adding, removing or reordering a draw changes what is drawn
 * afterwards from the same seed. Later strokes cover earlier ones, so the order of painting within
 * a scene matters.
 */
#include "panel_drawings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "page_ink.h"

namespace pageset {
namespace {

// Blue, green, red order: a mid grey with a touch more red, used for freehand marks. kDarkLead is
// the heavier tone for ruled lines.
const cv::Scalar kLead(95, 95, 100);
const cv::Scalar kDarkLead(70, 70, 75);

// A random walk of pencil inside `area`: a figure, a tree, a cloud.
std::vector<cv::Point2d> scribble(const cv::Rect2d& area, cv::RNG& rng, int steps, double step) {
    // The walk starts anywhere in the area and returns steps + 1 points. The area must not have a
    // negative width or height, because std::clamp below needs its lower bound to be no greater
    // than its upper one.
    std::vector<cv::Point2d> points{{rng.uniform(area.x, area.x + area.width), rng.uniform(area.y, area.y + area.height)}};
    double heading = rng.uniform(0.0, CV_2PI);
    for (int i = 0; i < steps; ++i) {
        // The turn is added to the previous heading, about half a radian at a time, so the line
        // curls and wanders. A fresh heading at each step would give a jagged tangle.
        heading += rng.gaussian(0.5);
        cv::Point2d next = points.back() + cv::Point2d(std::cos(heading), std::sin(heading)) * step;
        // A step that would leave the area is pulled back to its edge, so the walk slides along
        // the border until the heading turns inward again. This is what keeps a scribble inside
        // its panel.
        next.x = std::clamp(next.x, area.x, area.x + area.width);
        next.y = std::clamp(next.y, area.y, area.y + area.height);
        points.push_back(next);
    }
    return points;
}

// Takes the margin off each of the four sides, so `by` has to stay below half the shorter side or
// the result has a negative size.
cv::Rect2d shrunk(const cv::Rect2d& r, double by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// Rounds the two edges rather than the width, so rectangles that share an edge also share it in
// pixels. With x = 10.4 and width 5.3 the edges fall at 10 and 16, giving 6 pixels, where rounding
// the width alone would give 5. The result is cut to the page and is empty when nothing overlaps,
// which callers check before using it.
cv::Rect pixels_of(const cv::Rect2d& r, const cv::Mat& page) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    return cv::Rect(x0, y0, x1 - x0, y1 - y0) & cv::Rect(0, 0, page.cols, page.rows);
}

// Where the ray from `from` through `through` leaves `box`.
cv::Point2d exit_point(const cv::Rect2d& box, cv::Point2d from, cv::Point2d through) {
    const cv::Point2d d = through - from;
    // Each axis the ray moves along gives the distance to the side it is heading for, and the
    // smallest one is the side reached first. `from` has to lie inside the box and differ from
    // `through`; with no direction t would keep its huge starting value. From (50, 50) through
    // (60, 55) in a 100 by 100 box, x gives 5 and y gives 10, so the ray leaves at (100, 75).
    double t = 1e18;
    if (d.x > 1e-9) t = std::min(t, (box.x + box.width - from.x) / d.x);
    if (d.x < -1e-9) t = std::min(t, (box.x - from.x) / d.x);
    if (d.y > 1e-9) t = std::min(t, (box.y + box.height - from.y) / d.y);
    if (d.y < -1e-9) t = std::min(t, (box.y - from.y) / d.y);
    return from + d * t;
}

// The part of the line through `p` along `d` inside `box`; false when it misses.
bool clip_line(const cv::Rect2d& box, cv::Point2d p, cv::Point2d d, cv::Point2d& a, cv::Point2d& b) {
    // The range of t starts unbounded both ways, because this is a whole line and not a ray or a
    // segment. Each axis then narrows it to the stretch between that axis's two sides. For a box
    // 100 by 50, p = (200, 25) and d = (-50, 0), x leaves t from 2 to 4, so a is (100, 25) and b
    // is (0, 25).
    double t0 = -1e18, t1 = 1e18;
    const double lo[2] = {box.x, box.y}, hi[2] = {box.x + box.width, box.y + box.height};
    const double from[2] = {p.x, p.y}, step[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
        // A line parallel to this pair of sides can't be divided by its zero step. It is either
        // between them for its whole length, and sets no limit, or outside them and misses the
        // box.
        if (std::abs(step[i]) < 1e-12) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        const double ta = (lo[i] - from[i]) / step[i], tb = (hi[i] - from[i]) / step[i];
        // The min and max sort entry from exit, since a negative step meets the high side first.
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    // An empty range means the line misses; a bare touch at a corner counts as a miss too. In both
    // cases a and b are left as they were.
    if (t1 - t0 < 1e-6) return false;
    a = p + d * t0;
    b = p + d * t1;
    return true;
}

// A line drawn along a ruler in pencil: straight, grainy.
void ruled(cv::Mat& page, cv::Point2d a, cv::Point2d b, double thickness, double opacity) {
    draw_polyline(page, {a, b}, thickness, kDarkLead, opacity, true);
}

void ruled_box(cv::Mat& page, const cv::Rect2d& r, double thickness, double opacity) {
    const Corners c = corners_of(r);
    // Four separate strokes, as a ruler is moved for each side; the modulo takes the last one from
    // corner 3 back to corner 0.
    for (std::size_t i = 0; i < 4; ++i) ruled(page, c[i], c[(i + 1) % 4], thickness, opacity);
}

void tone(cv::Mat& page, const cv::Rect2d& r, const cv::Scalar& colour, double opacity) {
    const cv::Rect box = pixels_of(r, page);
    if (box.empty()) return;
    // The mask is full strength over the whole box, so the tone is even and its weight comes from
    // the opacity alone.
    apply_ink(page, box, cv::Mat(box.size(), CV_8U, cv::Scalar(255)), colour, opacity);
}

void figures(cv::Mat& page, const cv::Rect2d& area, cv::RNG& rng, int count) {
    for (int i = 0; i < count; ++i) {
        // Step length grows with the width of the area, so a figure fills a similar share of a
        // small panel and a large one; the floor of 5 pixels keeps it from shrinking to a dot.
        const std::vector<cv::Point2d> figure = scribble(area, rng, rng.uniform(15, 35), std::max(5.0, area.width / 30));
        draw_polyline(page, figure, rng.uniform(2, 4), kLead, rng.uniform(0.5, 0.85), true);
    }
}

// A window with its bars and sill, as an artist rules it.
void window_at(cv::Mat& page, const cv::Rect2d& w, double thickness) {
    ruled_box(page, w, thickness, 0.85);
    ruled(page, {w.x + w.width / 2, w.y}, {w.x + w.width / 2, w.y + w.height}, thickness * 0.8, 0.8);
    ruled(page, {w.x, w.y + w.height * 0.45}, {w.x + w.width, w.y + w.height * 0.45}, thickness * 0.8, 0.8);
    // The sill hangs below the window and sticks out on both sides by 6% of its width, so the
    // drawing is larger than `w` and callers need to leave room for it.
    const double sill = w.width * 0.06;
    ruled(page, {w.x - sill, w.y + w.height + sill}, {w.x + w.width + sill, w.y + w.height + sill}, thickness, 0.85);
}

// One-point perspective: the back wall is a rectangle, and the room's edges
// run from its corners out to the frame.
void draw_room(cv::Mat& page, const cv::Rect2d& p, cv::RNG& rng) {
    // The vanishing point is chosen first and the wall is placed around it. With these ranges it
    // falls strictly inside the wall, so rays through the four corners spread outwards, and the
    // wall keeps clear of the panel's edges: its left side, for example, is at least 0.4 - 0.6 *
    // 0.55 = 0.07 of the width in.
    const cv::Point2d vp(p.x + p.width * rng.uniform(0.4, 0.6), p.y + p.height * rng.uniform(0.42, 0.55));
    const double bw = p.width * rng.uniform(0.38, 0.55), bh = p.height * rng.uniform(0.42, 0.6);
    const cv::Rect2d wall(vp.x - bw * rng.uniform(0.4, 0.6), vp.y - bh * rng.uniform(0.45, 0.6), bw, bh);
    const double weight = rng.uniform(2.5, 3.5);
    ruled_box(page, wall, weight, 0.9);
    // The ray starts at the vanishing point but only the part from the wall's corner to the frame
    // is drawn, which is why the corner is passed as the point to go through.
    for (const cv::Point2d& corner : corners_of(wall)) ruled(page, corner, exit_point(p, vp, corner), weight * 0.8, 0.8);
    window_at(page, {wall.x + wall.width * rng.uniform(0.15, 0.3), wall.y + wall.height * 0.15, wall.width * 0.4,
                     wall.height * 0.45},
              weight * 0.8);
    // A door on the left wall: upright sides, top and foot along the rays.
    const cv::Point2d top_left = wall.tl(), foot_left(wall.x, wall.y + wall.height);
    // Gives the point at a chosen x on the line from the vanishing point through a corner. The
    // corner must not be straight above or below the vanishing point, or this divides by zero; the
    // wall's left corners are well to its left.
    const auto along = [&](cv::Point2d corner, double x) { return vp + (corner - vp) * ((x - vp.x) / (corner.x - vp.x)); };
    // The door's sides stand 55% and 20% of the way from the wall to the left frame. With the wall
    // at 100 and the frame at 0 they are at x = 45 and 80.
    const double xa = wall.x - (wall.x - p.x) * 0.55, xb = wall.x - (wall.x - p.x) * 0.2;
    const cv::Point2d fa = along(foot_left, xa), fb = along(foot_left, xb);
    const cv::Point2d ca = along(top_left, xa), cb = along(top_left, xb);
    // The top is 72% of the way from floor ray to ceiling ray on both sides. Using the same share
    // at each x keeps the door's top edge pointing at the vanishing point as well.
    const cv::Point2d ta = fa + (ca - fa) * 0.72, tb = fb + (cb - fb) * 0.72;
    // Left open between the two feet, where the room's floor edge already runs.
    draw_polyline(page, {fa, ta, tb, fb}, weight * 0.8, kDarkLead, 0.8, true);
    // The area starts partway down the wall and goes 80% of the way from there to the bottom
    // frame, so people stand in front of the wall and on the floor. The integer range leaves out
    // its upper end: one or two figures.
    figures(page, {wall.x, wall.y + wall.height * 0.4, wall.width, (p.y + p.height - wall.y - wall.height * 0.4) * 0.8},
            rng, rng.uniform(1, 3));
}

void draw_window(cv::Mat& page, const cv::Rect2d& p, cv::RNG& rng) {
    const double w = p.width * rng.uniform(0.3, 0.48), h = p.height * rng.uniform(0.42, 0.6);
    // The upper limit depends on the size just drawn. A window 0.4 of the panel wide starts
    // between 0.1 and 0.48, so its right side stays within 0.88 and leaves space for the sill and
    // curtain.
    const cv::Rect2d win(p.x + p.width * rng.uniform(0.1, 0.88 - w / p.width),
                         p.y + p.height * rng.uniform(0.1, 0.85 - h / p.height), w, h);
    window_at(page, win, rng.uniform(2.5, 4.0));
    // Curtains either side, and someone in the room.
    for (const double side : {win.x - w * 0.12, win.x + w * 1.02})
        draw_polyline(page, scribble({side, win.y - h * 0.05, w * 0.1, h * 1.1}, rng, 25, h / 12), 2, kLead, 0.7, true);
    figures(page, shrunk(p, 0.1 * std::min(p.width, p.height)), rng, rng.uniform(1, 3));
}

// A television: a heavy casing around a toned screen, on a stand.
void draw_screen(cv::Mat& page, const cv::Rect2d& p, cv::RNG& rng) {
    // The height follows the width but is capped at 62% of the panel, so a wide, low panel still
    // has room for the stand.
    const double w = p.width * rng.uniform(0.45, 0.68), h = std::min(w * rng.uniform(0.52, 0.62), p.height * 0.62);
    const cv::Rect2d casing(p.x + (p.width - w) * rng.uniform(0.3, 0.7), p.y + (p.height - h) * rng.uniform(0.25, 0.45), w, h);
    const cv::Rect2d screen = shrunk(casing, 0.06 * h);
    // Tone and picture go down before the outlines, so the casing and the screen's edge stay crisp
    // on top.
    tone(page, screen, cv::Scalar(140, 140, 145), 0.35);
    figures(page, shrunk(screen, 0.1 * screen.height), rng, 1);
    const FrameStyle marker{cv::Scalar(50, 50, 55), rng.uniform(3.5, 5.0), 0.9, Hand::Printed};
    const Corners outline = corners_of(casing);
    draw_strips(page, {outline.begin(), outline.end()}, true, marker);
    ruled_box(page, screen, 2, 0.8);
    const cv::Point2d foot(casing.x + w / 2, casing.y + h);
    // The stand takes at most 60% of the space left under the casing, so its foot stays off the
    // bottom frame.
    const double stand = std::min(0.12 * h, (p.y + p.height - foot.y) * 0.6);
    draw_polyline(page, {foot + cv::Point2d(-w * 0.08, 0), foot + cv::Point2d(-w * 0.15, stand),
                         foot + cv::Point2d(w * 0.15, stand), foot + cv::Point2d(w * 0.08, 0)},
                  3, kDarkLead, 0.85, true);
}

// A street photographed: sky, buildings with rows of windows, the ground.
// Its own edges are as straight and strong as any frame.
cv::Mat street_photo(cv::Size size, cv::RNG& rng) {
    cv::Mat photo(size, CV_8UC3);
    // Rows above this one are sky and the rest ground, and both parts are used as divisors below.
    // The size must therefore be a few pixels at least, which paste_photo sees to.
    const int horizon = static_cast<int>(size.height * rng.uniform(0.55, 0.75));
    const cv::Vec3d sky_top(rng.uniform(190, 235), rng.uniform(150, 200), rng.uniform(100, 160));
    const cv::Vec3d sky_low(235, 225, 215), ground(rng.uniform(80, 110), rng.uniform(90, 120), rng.uniform(100, 130));
    for (int y = 0; y < size.height; ++y) {
        const double t = y < horizon ? static_cast<double>(y) / horizon : static_cast<double>(y - horizon) / (size.height - horizon);
        // The sky fades from sky_top to the paler sky_low at the horizon; the ground darkens
        // downwards to about 65% of its colour.
        const cv::Vec3d c = y < horizon ? sky_top * (1 - t) + sky_low * t : ground * (1 - 0.35 * t);
        photo.row(y).setTo(cv::Scalar(c[0], c[1], c[2]));
    }
    // The row starts at or a little beyond the left edge, so the first building may be cut by it.
    // Each pass moves on by at least a tenth of the width, which ends the loop; the small random
    // gaps let sky through.
    for (double x = -size.width * rng.uniform(0.0, 0.1); x < size.width;) {
        const double bw = size.width * rng.uniform(0.1, 0.26), bh = size.height * rng.uniform(0.25, 0.6);
        const cv::Rect2d building(x, horizon - bh, bw, bh);
        const double shade = rng.uniform(70, 190);
        const cv::Scalar wall(shade * rng.uniform(0.85, 1.0), shade * rng.uniform(0.9, 1.05), shade * rng.uniform(0.95, 1.15));
        cv::rectangle(photo, cv::Rect(building), wall, cv::FILLED);
        const int cols = rng.uniform(2, 6), rows = rng.uniform(3, 9);
        // The rows share 90% of the height and start 6% down, leaving a strip of wall above and
        // below. Each pane is 60% of its cell wide with 20% free on either side.
        const double cell_w = bw / cols, cell_h = bh * 0.9 / rows;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // One pane in five on average is lit; the rest are a darker shade of their own
                // wall.
                const bool lit = rng.uniform(0, 5) == 0;
                const cv::Scalar glass = lit ? cv::Scalar(120, 210, 240) : wall * rng.uniform(0.35, 0.6);
                cv::rectangle(photo, cv::Rect(cv::Rect2d(x + c * cell_w + cell_w * 0.2, horizon - bh + bh * 0.06 + r * cell_h + cell_h * 0.2,
                                                         cell_w * 0.6, cell_h * 0.55)),
                              glass, cv::FILLED);
            }
        x += bw + size.width * rng.uniform(0.0, 0.04);
    }
    const int pole = rng.uniform(size.width / 10, size.width * 9 / 10);
    cv::line(photo, {pole, horizon + size.height / 8}, {pole, horizon - size.height / 2}, cv::Scalar(30, 30, 35),
             std::max(2, size.width / 150), cv::LINE_AA);
    cv::line(photo, {0, horizon + size.height / 6}, {size.width, horizon + size.height / 10}, cv::Scalar(200, 200, 205),
             std::max(2, size.width / 200), cv::LINE_AA);
    // Trees in front: clusters of leaves.
    const int trees = rng.uniform(1, 4);
    for (int t = 0; t < trees; ++t) {
        // The tree's size sets its trunk, its spread and its leaves, so it keeps its proportions
        // in a photo of any height.
        const double r = size.height * rng.uniform(0.08, 0.16);
        const cv::Point2d centre(rng.uniform(0.0, 1.0) * size.width, horizon - r * rng.uniform(0.2, 0.9));
        cv::line(photo, centre, cv::Point2d(centre.x, horizon + r * 0.3), cv::Scalar(30, 40, 50), std::max(2, cvRound(r / 8)), cv::LINE_AA);
        for (int leaf = 0; leaf < 160; ++leaf) {
            // Offsets are normally distributed and wider across than down, which makes the crown
            // dense in the middle with a ragged edge.
            const cv::Point2d at = centre + cv::Point2d(rng.gaussian(r * 0.55), rng.gaussian(r * 0.4));
            const double g = rng.uniform(0.5, 1.2);
            cv::circle(photo, at, std::max(2, cvRound(r * rng.uniform(0.05, 0.14))), cv::Scalar(40 * g, 95 * g, 60 * g), cv::FILLED,
                       cv::LINE_AA);
        }
    }
    // Uneven light and surface texture, then the lens and the grain.
    cv::Mat light(std::max(2, size.height / 80), std::max(2, size.width / 80), CV_32F);
    // Noise on a coarse grid, about one value per 80 pixels, becomes broad soft patches of light
    // when stretched. The finer grid below adds texture in the same way, and the two are
    // multiplied into one brightness factor.
    rng.fill(light, cv::RNG::UNIFORM, 0.78, 1.15);
    cv::resize(light, light, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat detail(std::max(2, size.height / 5), std::max(2, size.width / 5), CV_32F);
    rng.fill(detail, cv::RNG::UNIFORM, 0.88, 1.12);
    cv::resize(detail, detail, size, 0, 0, cv::INTER_LINEAR);
    light = light.mul(detail);
    cv::Mat lit, light3;
    cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
    // The lighting is worked out in floating point and converted back with saturation, so bright
    // spots stop at 255 instead of wrapping round.
    photo.convertTo(lit, CV_32FC3);
    lit = lit.mul(light3);
    lit.convertTo(photo, CV_8UC3);
    // The blur comes before the grain, because the other way round it would smooth the grain away.
    cv::GaussianBlur(photo, photo, cv::Size(0, 0), rng.uniform(1.0, 1.8));
    // Signed 16-bit values, since the noise is centred on zero and 8-bit unsigned pixels could not
    // hold its negative half.
    cv::Mat grain(size, CV_16SC3), with_grain;
    rng.fill(grain, cv::RNG::NORMAL, 0, 6);
    photo.convertTo(with_grain, CV_16SC3);
    with_grain += grain;
    with_grain.convertTo(photo, CV_8UC3);
    return photo;
}

void paste_photo(cv::Mat& page, const cv::Rect2d& r, cv::RNG& rng) {
    const cv::Rect box = pixels_of(r, page);
    // Too small to hold a street. Nothing is painted and the generator is not advanced.
    if (box.width < 4 || box.height < 4) return;
    // The photo is made at the size already cut to the page, so it matches the target exactly.
    street_photo(box.size(), rng).copyTo(page(box));
}

// A shot as a drawing program exports it: the drawing is clipped at the
// frame, so the horizon, the perspective lines and the grey tone run right
// up to it.
void draw_digital_shot(cv::Mat& page, const cv::Rect2d& p, cv::RNG& rng) {
    const cv::Rect box = pixels_of(p, page);
    if (box.empty()) return;
    // This header shares the page's pixels, so drawing on it draws on the page. Coordinates now
    // start at the panel's corner, and OpenCV clips at the edges of `shot`, so the shapes below
    // may overrun the panel on purpose.
    cv::Mat shot = page(box);
    const double w = box.width, h = box.height;
    const double y0 = h * rng.uniform(0.38, 0.62), y1 = y0 + h * rng.uniform(-0.06, 0.06);
    // Height of the tilted horizon at x. It also holds outside 0 to w, which the vanishing point
    // below relies on.
    const auto horizon_at = [&](double x) { return y0 + (y1 - y0) * x / w; };
    const cv::Scalar grey = cv::Scalar::all(rng.uniform(150, 215));
    if (rng.uniform(0, 2) == 0) {
        // The ground, toned from the left frame to somewhere across.
        const double x = w * rng.uniform(0.35, 0.85);
        const cv::Point ground[4] = {{0, cvRound(y0)}, {cvRound(x), cvRound(horizon_at(x))}, {cvRound(x), cvRound(h)}, {0, cvRound(h)}};
        cv::fillConvexPoly(shot, ground, 4, grey, cv::LINE_AA);
    } else {
        // A building against the right frame, standing on the bottom one.
        cv::rectangle(shot, cv::Rect(cv::Rect2d(w * rng.uniform(0.55, 0.78), h * rng.uniform(0.1, 0.3), w, h)), grey * 0.8,
                      cv::FILLED);
    }
    const cv::Scalar ink(30, 30, 30);
    // Drawn after the tone so that the line stays visible along its edge.
    cv::line(shot, cv::Point2d(0, y0), cv::Point2d(w, y1), ink, 3, cv::LINE_AA);
    // Perspective lines from a vanishing point on the horizon, maybe beyond the
    // frame, each running across the whole panel.
    const cv::Rect2d whole(0, 0, w, h);
    const double vx = w * rng.uniform(-0.2, 1.2);
    const cv::Point2d vanish(vx, horizon_at(vx));
    const int lines = rng.uniform(3, 6);
    for (int i = 0; i < lines; ++i) {
        // Targets lie on the bottom edge except for every third, on the top one; with three to
        // five lines that is just i = 2. The horizon stays between roughly 0.3 and 0.7 of the
        // height, so a target is never at the vanishing point and the direction is never zero.
        const cv::Point2d target(w * rng.uniform(-0.3, 1.3), i % 3 == 2 ? 0.0 : h);
        cv::Point2d a, b;
        // Lines that miss the panel are skipped; this can happen when the vanishing point and the
        // target are both off the same side.
        if (clip_line(whole, vanish, target - vanish, a, b)) cv::line(shot, a, b, cv::Scalar::all(100), 2, cv::LINE_AA);
    }
    // Someone standing on the ground: head, body, arms, legs.
    const double fx = w * rng.uniform(0.2, 0.8), feet = std::min(h * 0.95, horizon_at(fx) + h * rng.uniform(0.15, 0.35));
    const double size = h * rng.uniform(0.25, 0.4);
    // Body parts are measured upwards from the feet as shares of the figure's height: hip at 0.38,
    // neck at 0.72, head centred at 0.86 with radius 0.12, so the top of the head is at 0.98.
    const cv::Point2d neck(fx, feet - size * 0.72), hip(fx, feet - size * 0.38);
    cv::circle(shot, cv::Point2d(fx, feet - size * 0.86), cvRound(size * 0.12), ink, 3, cv::LINE_AA);
    cv::line(shot, neck, hip, ink, 4, cv::LINE_AA);
    cv::line(shot, neck + cv::Point2d(0, size * 0.05), neck + cv::Point2d(-size * 0.2, size * 0.25), ink, 3, cv::LINE_AA);
    cv::line(shot, neck + cv::Point2d(0, size * 0.05), neck + cv::Point2d(size * 0.22, size * 0.2), ink, 3, cv::LINE_AA);
    cv::line(shot, hip, cv::Point2d(fx - size * 0.12, feet), ink, 3, cv::LINE_AA);
    cv::line(shot, hip, cv::Point2d(fx + size * 0.1, feet), ink, 3, cv::LINE_AA);
}

// Flat colours filling the whole frame, as a boarding program exports a shot
// coloured without shading.
void draw_flat_shot(cv::Mat& page, const cv::Rect2d& p, cv::RNG& rng) {
    const cv::Rect box = pixels_of(p, page);
    if (box.empty()) return;
    cv::Mat shot = page(box);
    const double w = box.width, h = box.height;
    // Shifts each channel by up to 25 either way, so shots differ while each part keeps its
    // general hue. The base values used here leave enough room to stay within 0 to 255.
    const auto colour = [&](int b, int g, int r) {
        return cv::Scalar(b + rng.uniform(-25, 25), g + rng.uniform(-25, 25), r + rng.uniform(-25, 25));
    };
    // Covers the whole panel first, so no paper shows through; ground, building and figure are
    // then laid over it from back to front.
    shot.setTo(colour(225, 195, 150));  // sky
    const int horizon = cvRound(h * rng.uniform(0.45, 0.7)), tilt = cvRound(h * rng.uniform(-0.08, 0.08));
    const cv::Point ground[4] = {{0, horizon}, {cvRound(w), horizon + tilt}, {cvRound(w), cvRound(h)}, {0, cvRound(h)}};
    cv::fillConvexPoly(shot, ground, 4, colour(90, 140, 120), cv::LINE_AA);
    const double bx = w * rng.uniform(-0.1, 0.6), bw = w * rng.uniform(0.2, 0.45), bh = h * rng.uniform(0.25, 0.6);
    // Adding h to the height carries the building past the bottom of the panel, where it is
    // clipped, so it hides the ground in front of it down to the frame.
    cv::rectangle(shot, cv::Rect(cv::Rect2d(bx, horizon - bh, bw, bh + h)), colour(120, 110, 170), cv::FILLED);
    const double fx = w * rng.uniform(0.2, 0.8), size = h * rng.uniform(0.3, 0.55), feet = std::min(h, horizon + size * 0.5);
    const cv::Scalar body = colour(60, 60, 150);
    // The half-height of 0.36 around the middle makes the body run from 0.14 to 0.86 of the
    // figure's size. The head, centred at 0.95 with radius 0.1, just overlaps it.
    cv::ellipse(shot, cv::Point2d(fx, feet - size * 0.5), cv::Size2d(size * 0.14, size * 0.36), 0, 0, 360, body, cv::FILLED,
                cv::LINE_AA);
    cv::circle(shot, cv::Point2d(fx, feet - size * 0.95), cvRound(size * 0.1), colour(150, 180, 230), cv::FILLED, cv::LINE_AA);
}

}  // namespace

void draw_sketch(cv::Mat& page, const cv::Rect2d& panel, cv::RNG& rng) {
    // A margin of 7% of the shorter side keeps the horizon and the scribbles off the frame lines,
    // unlike the digital shots, which run right up to them.
    const double inset = 0.07 * std::min(panel.width, panel.height);
    const cv::Rect2d inner(panel.x + inset, panel.y + inset, panel.width - 2 * inset, panel.height - 2 * inset);
    const double horizon = inner.y + inner.height * rng.uniform(0.4, 0.75);
    draw_polyline(page, {{inner.x + rng.uniform(0.0, 0.2) * inner.width, horizon},
                         {inner.x + rng.uniform(0.8, 1.0) * inner.width, horizon + rng.uniform(-0.05, 0.05) * inner.height}},
                  2, kLead, 0.6, true);
    const int count = rng.uniform(2, 5);
    for (int i = 0; i < count; ++i) {
        const int steps = rng.uniform(15, 40);
        const std::vector<cv::Point2d> figure = scribble(inner, rng, steps, std::max(6.0, inner.width / 40));
        const int width = rng.uniform(2, 4);
        draw_polyline(page, figure, width, kLead, rng.uniform(0.5, 0.85), true);
    }
}

void draw_blob_photo(cv::Mat& page, const cv::Rect2d& r, cv::RNG& rng) {
    const cv::Rect box(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
    // One random colour for about every 40 pixels, enlarged smoothly into soft blobs: a 1200 by
    // 800 box starts from 30 by 20 values. The minimum of 2 gives small boxes something to blend
    // between.
    cv::Mat small(std::max(2, box.height / 40), std::max(2, box.width / 40), CV_8UC3);
    rng.fill(small, cv::RNG::UNIFORM, 40, 220);
    cv::Mat picture;
    cv::resize(small, picture, box.size(), 0, 0, cv::INTER_CUBIC);
    picture.copyTo(page(box & cv::Rect(0, 0, page.cols, page.rows)));
}

void draw_inside(cv::Mat& page, const cv::Rect2d& panel, Inside what, cv::RNG& rng) {
    // There is no default branch, so a new Inside value needs its own case here or its panel stays
    // blank.
    switch (what) {
        case Inside::Sketch: draw_sketch(page, panel, rng); break;
        case Inside::Room: draw_room(page, panel, rng); break;
        case Inside::Window: draw_window(page, panel, rng); break;
        case Inside::Screen: draw_screen(page, panel, rng); break;
        case Inside::PhotoFill: paste_photo(page, panel, rng); break;
        case Inside::PhotoInset:
            // Leaves a strip of paper between photo and frame, 2.5% to 6% of the shorter side: 15
            // to 36 pixels for a panel of 1000 by 600. PhotoFill leaves none.
            paste_photo(page, shrunk(panel, std::min(panel.width, panel.height) * rng.uniform(0.025, 0.06)), rng);
            break;
        case Inside::Digital: draw_digital_shot(page, panel, rng); break;
        case Inside::Flat: draw_flat_shot(page, panel, rng); break;
    }
}

}  // namespace pageset
