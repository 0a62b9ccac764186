/*
 * Draws one description of marks in two ways. On the page, the marks are shifted to the canvas and
 * handed to the outline and corner functions. In a picture, page points go through the frame to
 * sub-pixel positions and are drawn antialiased, with minimum sizes worked out here for lines,
 * dots and numbers. Later marks cover earlier ones in both, so the order of the layers matters.
 */
#include "view/marks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "view/dashes.h"

namespace quadlift {

namespace {

// OpenCV divides coordinates passed with this shift by 16, so 10.5 is passed as 168.
constexpr int fraction_bits = 4;  // sub-pixel positions for lines and circles
constexpr double min_label_px = 12.0;

// Height of the digits at font scale 1.
double digit_height() {
    static const double height = [] {
        int baseline = 0;
        return static_cast<double>(cv::getTextSize("0", cv::FONT_HERSHEY_SIMPLEX, 1.0, 1, &baseline).height);
    }();
    return height;
}

// The lower bound is the font scale that makes digits 13 px tall whatever the style, so on a
// strongly reduced page large and small labels come out at the same size.
double label_font_scale(const LabelStyle& style, double scale) {
    // Slightly over the minimum: the stroke's rounding may take a pixel off.
    return std::max(style.font_scale * scale, (min_label_px + 1.0) / digit_height());
}

struct Placement {
    PictureFrame frame;
    // Picture position of a page pixel's centre, in pixel-index coordinates.
    cv::Point2d at(cv::Point p) const { return frame.origin + (cv::Point2d(p) + cv::Point2d(0.5, 0.5)) * frame.scale - cv::Point2d(0.5, 0.5); }
    // At scale 0.5 with the origin at 0, page pixel 10 has its centre at 10.5 * 0.5 - 0.5 = 4.75
    // and is returned as 76.
    cv::Point fixed(cv::Point p) const {
        const cv::Point2d v = at(p) * (1 << fraction_bits);
        return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))};
    }
};

// At scale 0.25 a thickness of 8 rounds to 2 but is held at 6, and a thickness of 2 is held at 2,
// so a heavy outline still stands out from a thin one.
int picture_line(int thickness, double scale) {
    const int scaled = static_cast<int>(std::lround(thickness * scale));
    return std::max({scaled, static_cast<int>(std::ceil(0.75 * thickness)), 2});
}

// At its page size a number sits where the page drawing puts it. Grown to
// stay readable, it keeps its place beside the corner relative to its own
// size; a panel's number then moves just inside the panel, so that a number
// in the outline's own colour is not lost in the outline.
void put_picture_label(cv::Mat& picture, const std::string& text, const Placement& place, cv::Point corner,
                       cv::Point2d offset, const LabelStyle& style, const cv::Scalar& colour, int inside_of = 0) {
    const double font = label_font_scale(style, place.frame.scale);
    // How far the number is enlarged from its style's own size. The stroke is multiplied by it
    // too, so the digits keep their proportions.
    const double grown = font / style.font_scale;
    const int stroke = std::max(1, static_cast<int>(std::lround(style.thickness * grown)));
    cv::Point2d shift = offset * place.frame.scale;
    if (grown > place.frame.scale) {
        shift = offset * grown;
        if (inside_of > 0) {
            int baseline = 0;
            const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, font, stroke, &baseline);
            // putText places the bottom-left of the text, so the text height is added to bring the
            // top of the digits below the line. A 2 px line and 13 px digits give a shift of (5,
            // 18).
            shift = cv::Point2d(inside_of + 3, inside_of + 3 + size.height);
        }
    }
    const cv::Point2d origin = place.at(corner) + shift;
    cv::putText(picture, text, cv::Point(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y))),
                cv::FONT_HERSHEY_SIMPLEX, font, colour, stroke, cv::LINE_AA);
}

}  // namespace

OutlineLayer outlines_in(const Panels& panels, const PanelLook& look) {
    std::vector<bool> unsure;
    for (const Panel& panel : panels) unsure.push_back(panel.unsure);
    // The flags and the look are captured by value, so the layer can be drawn after the arguments
    // are gone. An index past the flags gets the plain look.
    return {panels, [look, unsure = std::move(unsure)](std::size_t i) {
                return i < unsure.size() && unsure[i] ? unsure_look(look) : look;
            }};
}

void draw_marks_on_page(cv::Mat& canvas, const Marks& marks, MarkScale scale, cv::Point corner) {
    if (corner == cv::Point()) {
        for (const OutlineLayer& layer : marks.outlines) draw_panel_outlines(canvas, layer.panels, layer.look_of, scale);
        draw_corner_marks(canvas, marks.corners, scale);
        return;
    }
    // The caller's marks stay untouched: a copy is shifted and drawn with a zero corner, which
    // ends the recursion after one step. On a canvas starting at page pixel (100, 200), a point at
    // (130, 250) becomes (30, 50).
    Marks moved = marks;
    for (OutlineLayer& layer : moved.outlines)
        for (Panel& panel : layer.panels)
            for (cv::Point& p : panel.box) p -= corner;
    for (cv::Point& p : moved.corners) p -= corner;
    draw_marks_on_page(canvas, moved, scale);
}

void draw_marks_in_picture(cv::Mat& picture, const Marks& marks, const PictureFrame& frame) {
    const Placement place{frame};
    const double s = frame.scale;
    for (const OutlineLayer& layer : marks.outlines) {
        for (std::size_t i = 0; i < layer.panels.size(); ++i) {
            const auto& box = layer.panels[i].box;
            const PanelLook look = layer.look_of(i);
            std::vector<cv::Point> outline;
            for (const cv::Point& p : box) outline.push_back(place.fixed(p));
            const int line = picture_line(look.thickness, s);
            if (look.dashed) {
                // The dashed outline takes unshifted picture positions, unlike polylines, which
                // needs points already multiplied by 16.
                std::vector<cv::Point2d> corners;
                for (const cv::Point& p : box) corners.push_back(place.at(p));
                draw_dashed_outline(picture, corners, look.outline, line, cv::LINE_AA, fraction_bits);
            } else {
                cv::polylines(picture, outline, true, look.outline, line, cv::LINE_AA, fraction_bits);
            }
            put_picture_label(picture, std::to_string(i + 1), place, box[0], {10, 40}, look.label_style, look.label,
                              line);
        }
    }
    const auto& corners = marks.corners;
    // At scale 0.25 the radius would be 2, so 3 is used and passed to OpenCV as 48.
    const double radius = std::max(8.0 * s, 3.0);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        cv::circle(picture, place.fixed(corners[k]), static_cast<int>(std::lround(radius * (1 << fraction_bits))),
                   bgr::red, cv::FILLED, cv::LINE_AA, fraction_bits);
        put_picture_label(picture, std::to_string(k + 1), place, corners[k], {15, 15}, point_label, bgr::red);
    }
    const int line = picture_line(2, s);
    auto join = [&](cv::Point a, cv::Point b) {
        cv::line(picture, place.fixed(a), place.fixed(b), bgr::blue, line, cv::LINE_AA, fraction_bits);
    };
    // Comparing k + 1 keeps an empty list out of the loop; the unsigned size minus one would wrap
    // round.
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) join(corners[k], corners[k + 1]);
    if (corners.size() >= 3) join(corners.back(), corners.front());
}

// Shares the font scale with the drawing, so both agree. The 13 px bound in that scale keeps the
// floored result at 12 or more even if rounding lands just under 13.
int picture_label_height(const LabelStyle& style, double scale) {
    return static_cast<int>(std::floor(digit_height() * label_font_scale(style, scale)));
}

}  // namespace quadlift
