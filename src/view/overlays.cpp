#include "view/overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

namespace quadlift {

namespace {

int at_least_on_screen(int size, double view_scale, double screen_pixels) {
    if (view_scale >= 1.0) return size;
    return std::max(size, static_cast<int>(std::ceil(screen_pixels / view_scale)));
}

}  // namespace

// Lines keep their relative weights on screen (2 -> 1.5 px, 8 -> 6 px), so a
// highlighted outline stays clearly thicker than the others.
int MarkScale::line(int thickness) const {
    return at_least_on_screen(thickness, view_scale, 0.75 * thickness);
}
int MarkScale::radius(int r) const { return at_least_on_screen(r, view_scale, 3.0); }
int MarkScale::text(int thickness) const { return at_least_on_screen(thickness, view_scale, 1.5); }

PanelLook highlight_look(bool chosen) {
    return chosen ? PanelLook{bgr::red, 8, bgr::red, large_label}
                  : PanelLook{bgr::green, 4, bgr::green, large_label};
}

void draw_panel_outlines(cv::Mat& canvas, const Panels& panels,
                         const std::function<PanelLook(std::size_t)>& look_of, MarkScale scale) {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const auto& box = panels[i].box;
        const PanelLook look = look_of(i);
        const std::vector<std::vector<cv::Point>> contour{{box.begin(), box.end()}};
        cv::drawContours(canvas, contour, -1, look.outline, scale.line(look.thickness));
        cv::putText(canvas, std::to_string(i + 1), box[0] + cv::Point(10, 40),
                    cv::FONT_HERSHEY_SIMPLEX, look.label_style.font_scale, look.label,
                    scale.text(look.label_style.thickness));
    }
}

void draw_panel_outlines(cv::Mat& canvas, const Panels& panels, const PanelLook& look,
                         MarkScale scale) {
    draw_panel_outlines(canvas, panels, [&](std::size_t) { return look; }, scale);
}

void draw_corner_marks(cv::Mat& canvas, const std::vector<cv::Point>& points, MarkScale scale) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        const cv::Point p = points[k];
        cv::circle(canvas, p, scale.radius(8), bgr::red, cv::FILLED);
        cv::putText(canvas, std::to_string(k + 1), p + cv::Point(15, 15), cv::FONT_HERSHEY_SIMPLEX,
                    point_label.font_scale, bgr::red, scale.text(point_label.thickness));
    }
    const int line = scale.line(2);
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        cv::line(canvas, points[k], points[k + 1], bgr::blue, line);
    if (points.size() >= 3) cv::line(canvas, points.back(), points.front(), bgr::blue, line);
}

}  // namespace quadlift
