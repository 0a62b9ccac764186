/*
 * Draws outlines, numbers, dots and joining lines straight into page pixels. Stroke widths and dot
 * radii first go through MarkScale, and the widened size is used both to draw and to work out the
 * rectangle reported as touched. The two must stay in step: a canvas restored from these
 * rectangles would keep stale pixels wherever a stroke reached outside them. Without a list to
 * fill, the same pixels are drawn and nothing is reported.
 */
#include "view/overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "view/dashes.h"

namespace quadlift {

namespace {

// Converts a size wanted on screen into page pixels and never goes below the size asked for. At
// view scale 0.25, 1.5 screen pixels need 6 page pixels, so 2 becomes 6 while 8 stays. The scale
// must be above zero, as it is divided by.
int at_least_on_screen(int size, double view_scale, double screen_pixels) {
    if (view_scale >= 1.0) return size;
    return std::max(size, static_cast<int>(std::ceil(screen_pixels / view_scale)));
}

void touch_line(TouchedAreas* touched, cv::Point a, cv::Point b, int thickness) {
    if (!touched) return;
    const int reach = thickness / 2 + 2;
    // The second corner of a Rect is exclusive, hence the extra 1. A line from (10, 10) to (20,
    // 10) of thickness 2 has a reach of 3 and covers x from 7 to 23. The rectangle may stick out
    // of the canvas; MarkCanvas clips it before copying.
    touched->push_back(cv::Rect(cv::Point(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach),
                                cv::Point(std::max(a.x, b.x) + reach + 1, std::max(a.y, b.y) + reach + 1)));
}

void touch_text(TouchedAreas* touched, const std::string& text, cv::Point origin, double font_scale,
                int thickness) {
    if (!touched) return;
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, font_scale, thickness, &baseline);
    const int reach = thickness + 8;
    // The text height is measured up from the origin, so the part below it is added separately as
    // the baseline.
    touched->push_back(cv::Rect(cv::Point(origin.x - reach, origin.y - size.height - reach),
                                cv::Point(origin.x + size.width + reach, origin.y + baseline + reach)));
}

void put_label(cv::Mat& canvas, const std::string& text, cv::Point origin, double font_scale,
               const cv::Scalar& colour, int thickness, TouchedAreas* touched) {
    cv::putText(canvas, text, origin, cv::FONT_HERSHEY_SIMPLEX, font_scale, colour, thickness);
    touch_text(touched, text, origin, font_scale, thickness);
}

}  // namespace

// Lines keep their relative weights on screen (2 -> 1.5 px, 8 -> 6 px), so a
// highlighted outline stays clearly thicker than the others.
int MarkScale::line(int thickness) const {
    // Widening starts below view scale 0.75, whatever the thickness. At 0.25, 2 becomes 6 and 8
    // becomes 24.
    return at_least_on_screen(thickness, view_scale, 0.75 * thickness);
}
int MarkScale::radius(int r) const { return at_least_on_screen(r, view_scale, 3.0); }
// The same 1.5 screen pixels apply to every label, so thick strokes are widened later than thin
// ones: 8 only below scale 0.1875, 2 already below 0.75.
int MarkScale::text(int thickness) const { return at_least_on_screen(thickness, view_scale, 1.5); }

PanelLook highlight_look(bool chosen) {
    return chosen ? PanelLook{bgr::red, 8, bgr::red, large_label}
                  : PanelLook{bgr::green, 4, bgr::green, large_label};
}

PanelLook unsure_look(const PanelLook& look) {
    PanelLook unsure = look;
    unsure.outline = bgr::orange;
    unsure.dashed = true;
    return unsure;
}

void draw_panel_outlines(cv::Mat& canvas, const Panels& panels,
                         const std::function<PanelLook(std::size_t)>& look_of, MarkScale scale,
                         TouchedAreas* touched) {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const auto& box = panels[i].box;
        const PanelLook look = look_of(i);
        const int thickness = scale.line(look.thickness);
        if (look.dashed) {
            draw_dashed_outline(canvas, {box.begin(), box.end()}, look.outline, thickness, cv::LINE_8);
        } else {
            const std::vector<std::vector<cv::Point>> contour{{box.begin(), box.end()}};
            cv::drawContours(canvas, contour, -1, look.outline, thickness);
        }
        // One rectangle per edge, with the modulo closing the outline, so an upright panel's
        // interior is not copied back on restore. Dashed edges are reported whole, gaps included.
        for (std::size_t k = 0; k < box.size(); ++k) touch_line(touched, box[k], box[(k + 1) % box.size()], thickness);
        // Only the stroke is widened for the view; the font scale and the offset from the corner
        // stay in page pixels.
        put_label(canvas, std::to_string(i + 1), box[0] + cv::Point(10, 40), look.label_style.font_scale,
                  look.label, scale.text(look.label_style.thickness), touched);
    }
}

void draw_panel_outlines(cv::Mat& canvas, const Panels& panels, const PanelLook& look,
                         MarkScale scale, TouchedAreas* touched) {
    draw_panel_outlines(canvas, panels, [&](std::size_t) { return look; }, scale, touched);
}

void draw_corner_marks(cv::Mat& canvas, const std::vector<cv::Point>& points, MarkScale scale,
                       TouchedAreas* touched) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        const cv::Point p = points[k];
        const int radius = scale.radius(8);
        cv::circle(canvas, p, radius, bgr::red, cv::FILLED);
        // The diagonal of the dot's bounding square stands in for the dot: radius 8 reports 11
        // pixels to each side of the centre.
        touch_line(touched, p - cv::Point(radius, radius), p + cv::Point(radius, radius), 2);
        put_label(canvas, std::to_string(k + 1), p + cv::Point(15, 15), point_label.font_scale, bgr::red,
                  scale.text(point_label.thickness), touched);
    }
    const int line = scale.line(2);
    auto join = [&](cv::Point a, cv::Point b) {
        cv::line(canvas, a, b, bgr::blue, line);
        touch_line(touched, a, b, line);
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) join(points[k], points[k + 1]);
    // With two points the closing line would only retrace the first one, so it starts with the
    // third.
    if (points.size() >= 3) join(points.back(), points.front());
}

}  // namespace quadlift
