#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "shapes/panel.h"
#include "view/overlays.h"

namespace quadlift {

// Everything drawn over the page in one picture: layers of panel outlines in
// order, then the corners clicked so far. Marks are a description, kept apart
// from the pixels, so the view can draw them at whatever size it shows.
struct OutlineLayer {
    Panels panels;
    std::function<PanelLook(std::size_t)> look_of;
};

struct Marks {
    std::vector<OutlineLayer> outlines;
    std::vector<cv::Point> corners;
};

// One layer of outlines in a single look, but for the panels flagged unsure,
// which are drawn in that look's unsure version.
OutlineLayer outlines_in(const Panels& panels, const PanelLook& look);

// At page resolution, exactly as the outline and corner functions draw, onto
// a canvas whose top-left pixel is page pixel `corner`.
void draw_marks_on_page(cv::Mat& canvas, const Marks& marks, MarkScale scale, cv::Point corner = {});

// A picture of the page: device pixels per page pixel and the picture
// position of the page's top-left corner.
struct PictureFrame {
    double scale = 1.0;
    cv::Point2d origin;
};

// At the picture's own resolution, antialiased: outlines at least 1.5 device
// pixels wide (keeping their relative weights), corner dots at least 3 px in
// radius, numbers in the same font and colours scaled with the picture but
// never under 12 px tall.
void draw_marks_in_picture(cv::Mat& picture, const Marks& marks, const PictureFrame& frame);

// Height in pixels of a number drawn in the picture for a label style.
int picture_label_height(const LabelStyle& style, double scale);

}  // namespace quadlift
