#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/panel.h"

namespace quadlift {

namespace bgr {
inline const cv::Scalar green{0, 255, 0};
inline const cv::Scalar red{0, 0, 255};
inline const cv::Scalar blue{255, 0, 0};
inline const cv::Scalar orange{0, 140, 255};
}  // namespace bgr

// Hershey simplex number labels.
struct LabelStyle {
    double font_scale;
    int thickness;
    friend bool operator==(const LabelStyle&, const LabelStyle&) = default;
};
inline constexpr LabelStyle large_label{7.5, 8};
inline constexpr LabelStyle medium_label{3.75, 4};
inline constexpr LabelStyle point_label{1.5, 2};

// How one panel is drawn: outline colour and thickness, label colour and
// style, and whether the outline is dashed.
struct PanelLook {
    cv::Scalar outline;
    int thickness;
    cv::Scalar label;
    LabelStyle label_style;
    bool dashed = false;
    friend bool operator==(const PanelLook&, const PanelLook&) = default;
};

// The marks are drawn at full resolution and the page is then shown reduced by
// the view's fit scale. Below scale 1 a 2-pixel line would cover a fraction of
// a screen pixel and vanish, so strokes are widened to stay visible on screen.
// At scale 1 or more every size is exactly the one asked for.
struct MarkScale {
    double view_scale = 1.0;

    int line(int thickness) const;     // outlines and joining lines
    int radius(int radius) const;      // corner dots
    int text(int thickness) const;     // strokes of the numbers
};

// Rectangles that together cover every pixel a drawing may have changed.
using TouchedAreas = std::vector<cv::Rect>;

// Each drawing function adds what it covers to `touched`, when given.
void draw_panel_outlines(cv::Mat& canvas, const Panels& panels,
                         const std::function<PanelLook(std::size_t)>& look_of,
                         MarkScale scale = {}, TouchedAreas* touched = nullptr);

// The same look for every panel.
void draw_panel_outlines(cv::Mat& canvas, const Panels& panels, const PanelLook& look,
                         MarkScale scale = {}, TouchedAreas* touched = nullptr);

// Dots, numbers and joining lines of the corners clicked so far.
void draw_corner_marks(cv::Mat& canvas, const std::vector<cv::Point>& points,
                       MarkScale scale = {}, TouchedAreas* touched = nullptr);

// The styles of the situations in which outlines are drawn.
inline const PanelLook added_look{bgr::green, 2, bgr::red, large_label};
inline const PanelLook deleted_look{bgr::green, 2, bgr::red, medium_label};
inline const PanelLook exported_look{bgr::green, 2, bgr::red, medium_label};
PanelLook highlight_look(bool chosen);
// An outline the finder is unsure of: `look` dashed in orange, until the user touches it.
PanelLook unsure_look(const PanelLook& look);

}  // namespace quadlift
